/*
 * Builds the image converter dialog: one row of controls above a scroll area that holds an empty
 * widget for the picture. setupUi creates and nests the layouts, sets the starting choices, then
 * calls retranslateUi and connects slots by name. No image is loaded or drawn here; that is left
 * to the code that uses these pointers.
 */
#include "tools/Ui_ImageConverter.h"

#include "tools/ToolWidgets.h"

#include <QCoreApplication>

namespace {

constexpr int DialogWidth = 733;
constexpr int DialogHeight = 476;
constexpr int ContentsWidth = 711;
constexpr int ContentsHeight = 423;

} // namespace

void Ui_ImageConverter::setupUi(QDialog* ImageConverter)
{
    if (ImageConverter->objectName().isEmpty())
        ImageConverter->setObjectName("ImageConverter");
    ImageConverter->resize(DialogWidth, DialogHeight);
    verticalLayout_2 = new QVBoxLayout(ImageConverter);
    verticalLayout_2->setObjectName("verticalLayout_2");
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    openBtn = namedWidget<QPushButton>(ImageConverter, "openBtn");
    smoothBox = namedWidget<QCheckBox>(ImageConverter, "smoothBox");
    smoothBox->setChecked(true);
    // Radio buttons with the same parent exclude one another, so the four format choices need no
    // button group. Giving one of them another parent would let two be checked at once.
    alphaRadio = namedWidget<QRadioButton>(ImageConverter, "alphaRadio");
    alphaRadio->setChecked(true);
    gray2Alpha = namedWidget<QRadioButton>(ImageConverter, "gray2Alpha");
    rgbRadio = namedWidget<QRadioButton>(ImageConverter, "rgbRadio");
    rgbaRadio = namedWidget<QRadioButton>(ImageConverter, "rgbaRadio");
    saveBtn = namedWidget<QPushButton>(ImageConverter, "saveBtn");
    closeBtn = namedWidget<QPushButton>(ImageConverter, "closeBtn");
    for (QWidget* w : std::initializer_list<QWidget*>{openBtn, smoothBox, alphaRadio, gray2Alpha,
                                                      rgbRadio, rgbaRadio, saveBtn, closeBtn})
        horizontalLayout->addWidget(w);
    verticalLayout_2->addLayout(horizontalLayout);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    scrollArea = namedWidget<QScrollArea>(ImageConverter, "scrollArea");
    // The contents follow the size of the viewport, so the 711 by 423 geometry set below is only a
    // starting size.
    scrollArea->setWidgetResizable(true);
    // Has no parent yet because setWidget hands it to the scroll area.
    scrollAreaWidgetContents = namedWidget<QWidget>(nullptr, "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(0, 0, ContentsWidth, ContentsHeight);
    verticalLayout_3 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_3->setObjectName("verticalLayout_3");
    pictureWidget = namedWidget<QWidget>(scrollAreaWidgetContents, "pictureWidget");
    verticalLayout_3->addWidget(pictureWidget);
    // Comes after the contents have their layout: Qt requires the layout to be in place before
    // setWidget, otherwise the contents would not become visible.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);
    verticalLayout_2->addLayout(verticalLayout);

    retranslateUi(ImageConverter);
    QMetaObject::connectSlotsByName(ImageConverter);
}

void Ui_ImageConverter::retranslateUi(QDialog* ImageConverter)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("ImageConverter", text); };
    ImageConverter->setWindowTitle(tr("Image Converter"));
    openBtn->setText(tr("Open image..."));
    smoothBox->setText(tr("Smooth image"));
    alphaRadio->setText(tr("Alpha only"));
    gray2Alpha->setText(tr("Gray to Alpha"));
    rgbRadio->setText(tr("RGB (24)"));
    rgbaRadio->setText(tr("ARGB (32)"));
    saveBtn->setText(tr("Save (.h)..."));
    closeBtn->setText(tr("Close"));
}
