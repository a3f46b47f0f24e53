#include "tools/Ui_ImageConverter.h"

#include <QCoreApplication>

namespace {

constexpr int DialogWidth = 733;
constexpr int DialogHeight = 476;
constexpr int ContentsWidth = 711;
constexpr int ContentsHeight = 423;

template <class Widget> Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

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
    openBtn = named<QPushButton>(ImageConverter, "openBtn");
    smoothBox = named<QCheckBox>(ImageConverter, "smoothBox");
    smoothBox->setChecked(true);
    alphaRadio = named<QRadioButton>(ImageConverter, "alphaRadio");
    alphaRadio->setChecked(true);
    gray2Alpha = named<QRadioButton>(ImageConverter, "gray2Alpha");
    rgbRadio = named<QRadioButton>(ImageConverter, "rgbRadio");
    rgbaRadio = named<QRadioButton>(ImageConverter, "rgbaRadio");
    saveBtn = named<QPushButton>(ImageConverter, "saveBtn");
    closeBtn = named<QPushButton>(ImageConverter, "closeBtn");
    for (QWidget* w : std::initializer_list<QWidget*>{openBtn, smoothBox, alphaRadio, gray2Alpha,
                                                      rgbRadio, rgbaRadio, saveBtn, closeBtn})
        horizontalLayout->addWidget(w);
    verticalLayout_2->addLayout(horizontalLayout);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    scrollArea = named<QScrollArea>(ImageConverter, "scrollArea");
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named<QWidget>(nullptr, "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(0, 0, ContentsWidth, ContentsHeight);
    verticalLayout_3 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_3->setObjectName("verticalLayout_3");
    pictureWidget = named<QWidget>(scrollAreaWidgetContents, "pictureWidget");
    verticalLayout_3->addWidget(pictureWidget);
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
