/*
 * Builds the font converter dialog from top to bottom: a framed block of settings, then a
 * scrollable preview. setupUi creates the widgets, gives the number boxes their limits through
 * spin, and leaves the visible texts to retranslateUi before slots are connected by name. The
 * style list shows how the two depend on each other: setupUi makes the entries and retranslateUi
 * writes their text, so retranslateUi must not run first.
 */
#include "tools/Ui_FontConverter.h"

#include "tools/ToolFonts.h"

#include "tools/ToolWidgets.h"

#include <QCoreApplication>

namespace {

constexpr int DialogWidth = 781;
constexpr int DialogHeight = 573;
constexpr int DefaultPointSize = 14;
constexpr int DefaultFontHeight = 14;
constexpr int DefaultWidth = 14;
constexpr int DefaultHeight = 18;
constexpr int MaxSharpen = 400;
constexpr int SharpenTicks = 20;

// Makes a named spin box with its limits and start value. The range is set first because setValue
// clamps to the range in force, and a new QSpinBox allows only 0 to 99; a default outside that
// would be cut if the two calls were swapped.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* box = namedWidget<QSpinBox>(parent, name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

void Ui_FontConverter::setupUi(QDialog* FontConverter)
{
    if (FontConverter->objectName().isEmpty())
        FontConverter->setObjectName("FontConverter");
    FontConverter->resize(DialogWidth, DialogHeight);
    verticalLayout = new QVBoxLayout(FontConverter);
    verticalLayout->setObjectName("verticalLayout");
    frame = namedWidget<QFrame>(FontConverter, "frame");
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    verticalLayout_3 = new QVBoxLayout(frame);
    verticalLayout_3->setObjectName("verticalLayout_3");

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    label = namedWidget<QLabel>(frame, "label");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fontComboBox = namedWidget<QFontComboBox>(frame, "fontComboBox");
    // Only the writing system narrows the font list; AllFonts on the next line adds no further
    // restriction.
    fontComboBox->setWritingSystem(QFontDatabase::Latin);
    fontComboBox->setFontFilters(QFontComboBox::AllFonts);
    QFont initial(ToolMonospaceFamily, DefaultPointSize, QFont::Normal);
    initial.setKerning(false);
    // With antialiasing off, glyphs drawn in this font have hard edges without intermediate
    // shades.
    initial.setStyleStrategy(QFont::NoAntialias);
    fontComboBox->setCurrentFont(initial);
    label->setBuddy(fontComboBox);
    styleComboBox = namedWidget<QComboBox>(frame, "styleComboBox");
    // Four entries have to exist here because retranslateUi fills indices 0 to 3 with setItemText,
    // which does nothing for an index that is not in the list.
    styleComboBox->addItems({"", "", "", ""});
    label_5 = namedWidget<QLabel>(frame, "label_5");
    fontHeightSpin = spin(frame, "fontHeightSpin", 1, 99, DefaultFontHeight);
    label_5->setBuddy(fontHeightSpin);
    boxMonochrom = namedWidget<QCheckBox>(frame, "boxMonochrom");
    box4bpp = namedWidget<QCheckBox>(frame, "box4bpp");
    showBtn = namedWidget<QPushButton>(frame, "showBtn");
    saveBtn = namedWidget<QPushButton>(frame, "saveBtn");
    for (QWidget* w :
         std::initializer_list<QWidget*>{label, fontComboBox, styleComboBox, label_5,
                                         fontHeightSpin, boxMonochrom, box4bpp, showBtn, saveBtn})
        horizontalLayout->addWidget(w);
    verticalLayout_3->addLayout(horizontalLayout);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    btnAnalyze = namedWidget<QPushButton>(frame, "btnAnalyze");
    label_6 = namedWidget<QLabel>(frame, "label_6");
    lnLangCode = namedWidget<QLineEdit>(frame, "lnLangCode");
    // In the mask, < turns the letters after it into lower case and each A demands a letter, so
    // typing DE gives de. The mask also fixes the length at two characters.
    lnLangCode->setInputMask("<AA");
    lnLangCode->setMaxLength(2);
    lnLangCode->setText("en");
    horizontalLayout_3->addWidget(btnAnalyze);
    horizontalLayout_3->addWidget(label_6);
    horizontalLayout_3->addWidget(lnLangCode);
    horizontalLayout_3->addItem(expandingSpacer());
    verticalLayout_3->addLayout(horizontalLayout_3);

    groupAdvanced = namedWidget<QGroupBox>(frame, "groupAdvanced");
    // The group must be checkable before setChecked has an effect. Left unchecked, it keeps its
    // child widgets disabled, including those added below, until the user ticks its title.
    groupAdvanced->setCheckable(true);
    groupAdvanced->setChecked(false);
    horizontalLayout_2 = new QHBoxLayout(groupAdvanced);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    label_2 = namedWidget<QLabel>(groupAdvanced, "label_2");
    widthSpin = spin(groupAdvanced, "widthSpin", 5, 40, DefaultWidth);
    label_2->setBuddy(widthSpin);
    label_3 = namedWidget<QLabel>(groupAdvanced, "label_3");
    label_3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heightSpin = spin(groupAdvanced, "heightSpin", 5, 50, DefaultHeight);
    label_3->setBuddy(heightSpin);
    label_4 = namedWidget<QLabel>(groupAdvanced, "label_4");
    offsetLeftSpin = spin(groupAdvanced, "offsetLeftSpin", -99, 99, 0);
    label_4->setBuddy(offsetLeftSpin);
    offsetSpin = spin(groupAdvanced, "offsetSpin", -99, 99, 0);
    // label_4 stands before both offset boxes, the left offset coming first, so moving an entry in
    // this list changes which box the label appears to describe.
    for (QWidget* w : std::initializer_list<QWidget*>{label_2, widthSpin, label_3, heightSpin,
                                                      label_4, offsetLeftSpin, offsetSpin})
        horizontalLayout_2->addWidget(w);
    layoutSharpen = new QVBoxLayout();
    layoutSharpen->setObjectName("layoutSharpen");
    lblSharpen = namedWidget<QLabel>(groupAdvanced, "lblSharpen");
    lblSmoothLvl = namedWidget<QLabel>(groupAdvanced, "lblSmoothLvl");
    lblSmoothLvl->setAlignment(Qt::AlignCenter);
    sldSmooth = namedWidget<QSlider>(groupAdvanced, "sldSmooth");
    sldSmooth->setOrientation(Qt::Horizontal);
    // The slider runs from 0 to 400 with a tick after each 20 steps, which gives 21 marks. It
    // starts at its minimum, matching the 0 that retranslateUi writes to lblSmoothLvl.
    sldSmooth->setRange(0, MaxSharpen);
    sldSmooth->setTickPosition(QSlider::TicksAbove);
    sldSmooth->setTickInterval(SharpenTicks);
    lblSharpen->setBuddy(sldSmooth);
    layoutSharpen->addWidget(lblSharpen);
    layoutSharpen->addWidget(lblSmoothLvl);
    layoutSharpen->addWidget(sldSmooth);
    horizontalLayout_2->addLayout(layoutSharpen);
    verticalLayout_3->addWidget(groupAdvanced);
    verticalLayout->addWidget(frame);

    scrollArea = namedWidget<QScrollArea>(FontConverter, "scrollArea");
    // The preview keeps its own size and gets scroll bars when it outgrows the viewport; with
    // resizing on, the scroll area would fit it to the viewport instead.
    scrollArea->setWidgetResizable(false);
    // Created without a parent because setWidget on the next line makes the scroll area its owner.
    characterWidget = namedWidget<CharacterWidget>(nullptr, "characterWidget");
    scrollArea->setWidget(characterWidget);
    verticalLayout->addWidget(scrollArea);

    retranslateUi(FontConverter);
    // Connecting last means that the values and texts set above cannot trigger the slots found
    // here by name.
    QMetaObject::connectSlotsByName(FontConverter);
}

void Ui_FontConverter::retranslateUi(QDialog* FontConverter)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("FontConverter", text); };
    FontConverter->setWindowTitle(tr("Font Converter"));
    label->setText(tr("Font:"));
    const char* styles[] = {"Normal", "Demibold", "Bold", "Black"};
    // The bound 4 has to agree with the styles array and with the number of entries added in
    // setupUi, so a new style means a change in all three places.
    for (int i = 0; i < 4; ++i)
        styleComboBox->setItemText(i, tr(styles[i]));
    label_5->setText(tr("Font Height:"));
    boxMonochrom->setText(tr("Monochromatic"));
    box4bpp->setText(tr("4bit Aplha"));
    showBtn->setText(tr("Show"));
    saveBtn->setText(tr("Save (.h)"));
    btnAnalyze->setText(tr("Analzye File"));
    label_6->setText(tr("Language code:"));
    groupAdvanced->setTitle(tr("Advanced"));
    label_2->setText(tr("Width:"));
    label_3->setText(tr("Height:"));
    label_4->setText(tr("Offset"));
    lblSharpen->setText(tr("Sharpen:"));
    lblSmoothLvl->setText(tr("0"));
}
