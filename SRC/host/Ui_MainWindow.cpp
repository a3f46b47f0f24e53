/*
 * Creates the main window's actions, widgets and layouts, nests them and gives them their texts.
 * setupUi runs once on an existing window and works from top to bottom, since the order in which
 * items enter a box layout is their order on screen; small helpers make the repeated sliders,
 * buttons, labels and trim pads. Widgets belong to the window through their Qt parents, layouts to
 * the widget or layout that takes them in. At the end it calls retranslateUi, which needs the
 * widgets to exist, and binds slots by object name.
 */
#include "host/Ui_MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSpacerItem>

namespace {

// Filled by position in setupUi, so the field order matters: {200, 800, 500, 500, ...} means range
// 200 to 800, page step 500 and start value 500.
struct SliderSetup
{
    int minimum;
    int maximum;
    int pageStep;
    int value;
    Qt::Orientation orientation;
    QSlider::TickPosition ticks;
};

// Sets the range before the value because QSlider clamps a value to its current range. With the
// default range of 0 to 99, a start value of 500 would end up as 99.
QSlider* makeSlider(QWidget* parent, const char* name, const SliderSetup& setup)
{
    auto* slider = new QSlider(parent);
    slider->setObjectName(name);
    // Without focus the slider gets no key presses, so the arrow keys do not move it.
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setMinimum(setup.minimum);
    slider->setMaximum(setup.maximum);
    slider->setSingleStep(1);
    slider->setPageStep(setup.pageStep);
    slider->setValue(setup.value);
    slider->setOrientation(setup.orientation);
    slider->setTickPosition(setup.ticks);
    return slider;
}

// A click leaves the keyboard focus where it was, so a later space bar press does not press this
// button again.
QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFocusPolicy(Qt::NoFocus);
    if (bold) {
        // Changes a copy of the label's own font, so family and size stay as they are.
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The widest text a stick's value label shows.
constexpr const char* WidestSliderValue = "-4096";

// A slider's value label, as wide as its widest value, so that the layout
// stays where it is while a stick is dragged.
QLabel* makeValueLabel(QWidget* parent, const char* name)
{
    QLabel* label = makeLabel(parent, name, false);
    // Measured once with the font the label has now. A larger font set later, or a text wider than
    // "-4096", would no longer fit.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(WidestSliderValue));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Stretches in the given direction only; 40 is the preferred length along it and 20 the size
// across. The layout that receives the item owns it.
QSpacerItem* expandingSpacer(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal
               ? new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)
               : new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// A trim pad: four 23 x 23 arrow buttons in a 3 x 3 grid.
QGridLayout* makeTrimPad(QWidget* parent, const char* name, QPushButton** up, QPushButton** left,
                         QPushButton** right, QPushButton** down, const char* const names[4])
{
    auto* grid = new QGridLayout();
    grid->setObjectName(name);
    // The out pointers, the cells and the names share one index, in the order up, left, right,
    // down. Index 1 is the left button: row 1, column 0, name names[1]. The middle cell (1, 1)
    // stays empty.
    QPushButton** buttons[4] = {up, left, right, down};
    const int cells[4][2] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}};
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = makeButton(parent, names[i]);
        button->setFixedSize(23, 23);
        grid->addWidget(button, cells[i][0], cells[i][1]);
        *buttons[i] = button;
    }
    for (int i = 0; i < 3; ++i) {
        grid->setColumnMinimumWidth(i, 23);
        grid->setRowMinimumHeight(i, 23);
    }
    return grid;
}

// The equal spacers on both sides share the spare width and so keep the inner layout in the
// middle. The row has no parent or name yet; the caller adds it to a layout and names it.
QHBoxLayout* centredRow(QLayout* inner)
{
    auto* row = new QHBoxLayout();
    row->addItem(expandingSpacer(Qt::Horizontal));
    row->addLayout(inner);
    row->addItem(expandingSpacer(Qt::Horizontal));
    return row;
}

QAction* makeAction(QMainWindow* window, const char* name)
{
    auto* action = new QAction(window);
    action->setObjectName(name);
    return action;
}

// Ui_MainWindow is not a QObject and has no tr() of its own, so this one supplies the context.
// "MainWindow" has to match the context name in the translation files.
QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

void Ui_MainWindow::setupUi(QMainWindow* MainWindow)
{
    if (MainWindow->objectName().isEmpty())
        MainWindow->setObjectName("MainWindow");
    MainWindow->resize(730, 744);
    // The sliders, buttons and labels below refuse the focus, so the window itself must be able to
    // take it to receive key presses.
    MainWindow->setFocusPolicy(Qt::StrongFocus);
    // Depends on the working directory, not on the program's location: started in /a/b/c, it looks
    // for /a/Img/icon.gif. If the file is absent, the window keeps its default icon.
    const QString iconPath = QDir::current().absoluteFilePath("../../Img/icon.gif");
    if (QFileInfo::exists(iconPath))
        MainWindow->setWindowIcon(QIcon(iconPath));

    // The actions are made first because the menus further down take them in; their texts and
    // shortcuts follow in retranslateUi.
    actionSave_screenshot = makeAction(MainWindow, "actionSave_screenshot");
    actionClose = makeAction(MainWindow, "actionClose");
    actionOpen_data_folder = makeAction(MainWindow, "actionOpen_data_folder");
    actionLua_serial_port = makeAction(MainWindow, "actionLua_serial_port");
    actionBMP_converter = makeAction(MainWindow, "actionBMP_converter");
    actionFont_converter = makeAction(MainWindow, "actionFont_converter");
    actionLocalization = makeAction(MainWindow, "actionLocalization");
    actionDevice_Localization = makeAction(MainWindow, "actionDevice_Localization");
    actionTests = makeAction(MainWindow, "actionTests");
    actionAudio_tester = makeAction(MainWindow, "actionAudio_tester");
    actionVoice_Tester = makeAction(MainWindow, "actionVoice_Tester");
    actionExpression_evaluator = makeAction(MainWindow, "actionExpression_evaluator");
    actionAbout = makeAction(MainWindow, "actionAbout");

    centralWidget = new QWidget(MainWindow);
    centralWidget->setObjectName("centralWidget");
    verticalLayout_2 = new QVBoxLayout(centralWidget);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(11, 11, 11, 11);

    // Switch row, filled by the window.
    horizontalLayoutA = new QHBoxLayout();
    horizontalLayoutA->setObjectName("horizontalLayoutA");
    horizontalLayoutA->setSpacing(35);
    // A margin of -1 counts as not set, so only the 16 pixels below the row are fixed here.
    horizontalLayoutA->setContentsMargins(-1, -1, -1, 16);
    verticalLayout_2->addLayout(horizontalLayoutA);

    // Sk and Sl sliders.
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName("horizontalLayout_4");
    horizontalLayout_4->setSpacing(6);
    skSlider = makeSlider(centralWidget, "skSlider",
                          {-3400, 3400, 240, 0, Qt::Horizontal, QSlider::TicksAbove});
    label_7 = makeLabel(centralWidget, "label_7", false);
    label_8 = makeLabel(centralWidget, "label_8", false);
    slSlider = makeSlider(centralWidget, "slSlider",
                          {-3600, 3600, 360, 0, Qt::Horizontal, QSlider::TicksAbove});
    // The spacer in the middle pushes skSlider to the left edge and slSlider to the right one,
    // each with its label on the inner side.
    horizontalLayout_4->addWidget(skSlider);
    horizontalLayout_4->addWidget(label_7);
    horizontalLayout_4->addItem(expandingSpacer(Qt::Horizontal));
    horizontalLayout_4->addWidget(label_8);
    horizontalLayout_4->addWidget(slSlider);
    verticalLayout_2->addLayout(horizontalLayout_4);

    // Holds three columns side by side: left stick, display, right stick. They appear in the order
    // of the addLayout calls.
    horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName("horizontalLayout_5");
    horizontalLayout_5->setSpacing(14);

    // Left stick.
    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(6);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName("gridLayout");
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(2);
    chan7Slider = makeSlider(centralWidget, "chan7Slider",
                             {-4000, 4000, 500, 0, Qt::Vertical, QSlider::NoTicks});
    // This slider does not start at 0 but at 500, the middle of its range 200 to 800.
    chan8Slider = makeSlider(centralWidget, "chan8Slider",
                             {200, 800, 500, 500, Qt::Vertical, QSlider::NoTicks});
    label_4 = makeLabel(centralWidget, "label_4", true);
    chan4Slider = makeSlider(centralWidget, "chan4Slider",
                             {-4000, 4000, 500, 0, Qt::Vertical, QSlider::NoTicks});
    Chan4Reset = makeButton(centralWidget, "Chan4Reset");
    label_6 = makeLabel(centralWidget, "label_6", true);
    label_11 = makeLabel(centralWidget, "label_11", true);
    Chan4LBL = makeValueLabel(centralWidget, "Chan4LBL");
    label_3 = makeLabel(centralWidget, "label_3", true);
    chan3Slider = makeSlider(centralWidget, "chan3Slider",
                             {-4000, 4000, 500, 0, Qt::Horizontal, QSlider::NoTicks});
    Chan3LBL = makeValueLabel(centralWidget, "Chan3LBL");
    Chan3Reset = makeButton(centralWidget, "Chan3Reset");
    // Both stick grids use the same cells, so a change to one usually needs the same change in the
    // other. Column 2 and rows 3 and 5 hold nothing and take up no size of their own.
    gridLayout->addWidget(chan7Slider, 0, 0);
    gridLayout->addWidget(chan8Slider, 0, 1);
    gridLayout->addWidget(label_4, 1, 3);
    gridLayout->addWidget(chan4Slider, 2, 3);
    gridLayout->addWidget(Chan4Reset, 2, 4);
    gridLayout->addWidget(label_6, 4, 0);
    gridLayout->addWidget(label_11, 4, 1);
    gridLayout->addWidget(Chan4LBL, 4, 4);
    gridLayout->addWidget(label_3, 6, 0);
    // One row high and five columns wide, so the horizontal slider runs below all the other
    // columns of the grid.
    gridLayout->addWidget(chan3Slider, 7, 0, 1, 5);
    gridLayout->addWidget(Chan3LBL, 8, 0);
    gridLayout->addWidget(Chan3Reset, 8, 4);
    verticalLayout_3->addLayout(gridLayout);
    // Same order as the pointers passed to makeTrimPad: up, left, right, down. The names equal the
    // member names, and slots are found through them; a swapped pair would bind a button to the
    // wrong slot.
    static const char* const leftPad[4] = {"pushButton_15", "pushButton_16", "pushButton_17",
                                           "pushButton_18"};
    gridLayout_3 = makeTrimPad(centralWidget, "gridLayout_3", &pushButton_15, &pushButton_16,
                               &pushButton_17, &pushButton_18, leftPad);
    horizontalLayout_7 = centredRow(gridLayout_3);
    horizontalLayout_7->setObjectName("horizontalLayout_7");
    verticalLayout_3->addLayout(horizontalLayout_7);
    // Both stick columns get stretch 1 and the display column none, so the spare width is split
    // evenly between the sticks.
    horizontalLayout_5->addLayout(verticalLayout_3, 1);

    // Display, F keys and power.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(6);
    viewFrame = new QFrame(centralWidget);
    viewFrame->setObjectName("viewFrame");
    // The selector matches the object name set above, so the border applies to the frame and not
    // to widgets placed inside it. Renaming the frame means changing both.
    viewFrame->setStyleSheet("#viewFrame { border:1px solid #fff }");
    viewFrame->setFrameShape(QFrame::NoFrame);
    viewFrame->setLineWidth(0);
    verticalLayout_4 = new QVBoxLayout(viewFrame);
    verticalLayout_4->setObjectName("verticalLayout_4");
    verticalLayout_4->setSpacing(0);
    // No margins or spacing, so that whatever is added later fills the frame up to its border.
    // Nothing is added to this layout here.
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(viewFrame);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(6);
    // Addresses of the members, so that the loop can store each new button in its own member:
    // *fKeys[0] is pushButton, *fKeys[4] is pushButton_5.
    QPushButton** fKeys[5] = {&pushButton, &pushButton_2, &pushButton_3, &pushButton_4,
                              &pushButton_5};
    static const char* const fKeyNames[5] = {"pushButton", "pushButton_2", "pushButton_3",
                                             "pushButton_4", "pushButton_5"};
    for (int i = 0; i < 5; ++i) {
        *fKeys[i] = makeButton(centralWidget, fKeyNames[i]);
        (*fKeys[i])->setMaximumWidth(58);
        horizontalLayout_2->addWidget(*fKeys[i]);
    }
    pushButton->setCheckable(false);
    verticalLayout->addLayout(horizontalLayout_2);
    // This spacer and the one after the power row share the spare height, which keeps the power
    // button midway between the F keys and the bottom of the column.
    verticalLayout->addItem(expandingSpacer(Qt::Vertical));
    horizontalLayout_8 = new QHBoxLayout();
    horizontalLayout_8->setObjectName("horizontalLayout_8");
    horizontalLayout_8->setSpacing(6);
    pushButton_6 = makeButton(centralWidget, "pushButton_6");
    horizontalLayout_8->addItem(expandingSpacer(Qt::Horizontal));
    horizontalLayout_8->addWidget(pushButton_6);
    horizontalLayout_8->addItem(expandingSpacer(Qt::Horizontal));
    verticalLayout->addLayout(horizontalLayout_8);
    verticalLayout->addItem(expandingSpacer(Qt::Vertical));
    horizontalLayout_5->addLayout(verticalLayout);

    // Right stick.
    verticalLayout_6 = new QVBoxLayout();
    verticalLayout_6->setObjectName("verticalLayout_6");
    verticalLayout_6->setSpacing(6);
    gridLayout_9 = new QGridLayout();
    gridLayout_9->setObjectName("gridLayout_9");
    gridLayout_9->setHorizontalSpacing(4);
    gridLayout_9->setVerticalSpacing(2);
    // The range is not symmetric: the upper end lies 15 further from 0 than the lower one.
    chan5Slider = makeSlider(centralWidget, "chan5Slider",
                             {-2000, 2015, 500, 0, Qt::Vertical, QSlider::NoTicks});
    chan6Slider = makeSlider(centralWidget, "chan6Slider",
                             {-1000, 1000, 100, 0, Qt::Vertical, QSlider::NoTicks});
    label = makeLabel(centralWidget, "label", true);
    // The sliders for channels 1 and 2 reach 4096 either way, those for 3 and 4 only 4000. The
    // value labels of all four are sized for the larger range.
    chan2Slider = makeSlider(centralWidget, "chan2Slider",
                             {-4096, 4096, 500, 0, Qt::Vertical, QSlider::NoTicks});
    Chan2Reset = makeButton(centralWidget, "Chan2Reset");
    label_5 = makeLabel(centralWidget, "label_5", true);
    label_10 = makeLabel(centralWidget, "label_10", true);
    Chan2LBL = makeValueLabel(centralWidget, "Chan2LBL");
    label_2 = makeLabel(centralWidget, "label_2", true);
    chan1Slider = makeSlider(centralWidget, "chan1Slider",
                             {-4096, 4096, 500, 0, Qt::Horizontal, QSlider::NoTicks});
    Chan1LBL = makeValueLabel(centralWidget, "Chan1LBL");
    // Belongs to channel 1 despite its name: it sits in cell (8, 4), where the left grid has
    // Chan3Reset, and gets the same "Reset" text.
    toolButton = makeButton(centralWidget, "toolButton");
    gridLayout_9->addWidget(chan5Slider, 0, 0);
    gridLayout_9->addWidget(chan6Slider, 0, 1);
    gridLayout_9->addWidget(label, 1, 3);
    gridLayout_9->addWidget(chan2Slider, 2, 3);
    gridLayout_9->addWidget(Chan2Reset, 2, 4);
    gridLayout_9->addWidget(label_5, 4, 0);
    gridLayout_9->addWidget(label_10, 4, 1);
    gridLayout_9->addWidget(Chan2LBL, 4, 4);
    gridLayout_9->addWidget(label_2, 6, 0);
    gridLayout_9->addWidget(chan1Slider, 7, 0, 1, 5);
    gridLayout_9->addWidget(Chan1LBL, 8, 0);
    gridLayout_9->addWidget(toolButton, 8, 4);
    verticalLayout_6->addLayout(gridLayout_9);
    // Up, left, right, down again, as in the left pad.
    static const char* const rightPad[4] = {"pushButton_11", "pushButton_12", "pushButton_13",
                                            "pushButton_14"};
    gridLayout_2 = makeTrimPad(centralWidget, "gridLayout_2", &pushButton_11, &pushButton_12,
                               &pushButton_13, &pushButton_14, rightPad);
    horizontalLayout_6 = centredRow(gridLayout_2);
    horizontalLayout_6->setObjectName("horizontalLayout_6");
    verticalLayout_6->addLayout(horizontalLayout_6);
    horizontalLayout_5->addLayout(verticalLayout_6, 1);
    verticalLayout_2->addLayout(horizontalLayout_5);

    // Menu, knob, Enter and Esc keys.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(-1, 8, -1, -1);
    // A single spacer in front moves the keys to the right end of the row.
    horizontalLayout->addItem(expandingSpacer(Qt::Horizontal));
    pushButton_19 = makeButton(centralWidget, "pushButton_19");
    pushButton_7 = makeButton(centralWidget, "pushButton_7");
    pushButton_9 = makeButton(centralWidget, "pushButton_9");
    pushButton_8 = makeButton(centralWidget, "pushButton_8");
    pushButton_10 = makeButton(centralWidget, "pushButton_10");
    // The order on screen is Menu, left, Enter, right, Esc and does not follow the member numbers:
    // pushButton_9 (Enter) stands between 7 (left) and 8 (right).
    for (QPushButton* key :
         {pushButton_19, pushButton_7, pushButton_9, pushButton_8, pushButton_10})
        horizontalLayout->addWidget(key);
    verticalLayout_2->addLayout(horizontalLayout);

    // Log console.
    gridLayout_4 = new QGridLayout();
    gridLayout_4->setObjectName("gridLayout_4");
    gridLayout_4->setSpacing(6);
    // setSpacing sets both directions, so the vertical 0 has to come after it; the other way round
    // the 6 would win.
    gridLayout_4->setVerticalSpacing(0);
    label_9 = makeLabel(centralWidget, "label_9", false);
    pushButton_20 = makeButton(centralWidget, "pushButton_20");
    btnReload = makeButton(centralWidget, "btnReload");
    dbgText = new QTextBrowser(centralWidget);
    dbgText->setObjectName("dbgText");
    // A click gives the console the focus, so that selected text can be copied with the keyboard;
    // the Tab key does not stop here.
    dbgText->setFocusPolicy(Qt::ClickFocus);
    dbgText->setAcceptRichText(false);
    // Text can be selected but not edited, and as the link flags are left out, links do not react.
    dbgText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    gridLayout_4->addWidget(label_9, 0, 0);
    gridLayout_4->addWidget(pushButton_20, 0, 1);
    gridLayout_4->addWidget(btnReload, 0, 2);
    gridLayout_4->addItem(expandingSpacer(Qt::Horizontal), 0, 3);
    // Spans the four columns of the row above: label, two buttons and the spacer.
    gridLayout_4->addWidget(dbgText, 1, 0, 1, 4);
    verticalLayout_2->addLayout(gridLayout_4);

    // The window takes ownership of the central widget and with it of the widgets created as its
    // children.
    MainWindow->setCentralWidget(centralWidget);

    menuBar = new QMenuBar(MainWindow);
    menuBar->setObjectName("menuBar");
    menuFile = new QMenu(menuBar);
    menuFile->setObjectName("menuFile");
    menuTools = new QMenu(menuBar);
    menuTools->setObjectName("menuTools");
    menuAbout = new QMenu(menuBar);
    menuAbout->setObjectName("menuAbout");
    MainWindow->setMenuBar(menuBar);
    statusBar = new QStatusBar(MainWindow);
    statusBar->setObjectName("statusBar");
    statusBar->setSizeGripEnabled(false);
    MainWindow->setStatusBar(statusBar);

    // A menu joins the bar through its menuAction(); the order of these calls is the order in the
    // bar.
    menuBar->addAction(menuFile->menuAction());
    menuBar->addAction(menuTools->menuAction());
    menuBar->addAction(menuAbout->menuAction());
    menuFile->addAction(actionSave_screenshot);
    menuFile->addAction(actionClose);
    menuFile->addAction(actionOpen_data_folder);
    menuFile->addAction(actionLua_serial_port);
    // The list order is the order of the entries in the Tools menu.
    for (QAction* action :
         {actionBMP_converter, actionFont_converter, actionLocalization, actionDevice_Localization,
          actionTests, actionAudio_tester, actionVoice_Tester, actionExpression_evaluator})
        menuTools->addAction(action);
    menuAbout->addAction(actionAbout);

    // Uses nearly every pointer set above, so it cannot run earlier.
    retranslateUi(MainWindow);
    // Searches the window's children by object name, so it must follow their creation and naming.
    // A slot called on_actionClose_triggered, for example, would be connected to actionClose.
    QMetaObject::connectSlotsByName(MainWindow);
}

// Can be called again after a language change, as it sets texts, shortcuts and titles and creates
// nothing. It also puts the four value labels back to "0", whatever the sliders show.
void Ui_MainWindow::retranslateUi(QMainWindow* MainWindow)
{
    MainWindow->setWindowTitle(tr("MainWindow"));
    actionSave_screenshot->setText(tr("Save screenshot..."));
    // The key combination goes through tr() as well, so a translation can change it.
    actionSave_screenshot->setShortcut(QKeySequence(tr("Ctrl+S")));
    actionClose->setText(tr("Close immediately"));
    actionClose->setShortcut(QKeySequence(tr("Ctrl+X")));
    actionOpen_data_folder->setText(tr("Open data folder"));
    actionLua_serial_port->setText(tr("Lua serial port..."));
    actionBMP_converter->setText(tr("BMP converter"));
    actionFont_converter->setText(tr("Font converter"));
    actionLocalization->setText(tr("Localization"));
    actionDevice_Localization->setText(tr("Device Localization"));
    actionTests->setText(tr("Tests (debug console)"));
    actionAudio_tester->setText(tr("Audio tester"));
    actionVoice_Tester->setText(tr("Voice Tester"));
    actionExpression_evaluator->setText(tr("Expression evaluator"));
    actionAbout->setText(tr("About"));

    label_7->setText(tr("sk"));
    label_8->setText(tr("sl"));
    // The label names do not follow the channel numbers: label_6 shows "7" below chan7Slider and
    // label_10 shows "6" below chan6Slider. Go by the grid cells in setupUi when changing one.
    label_4->setText(tr("4"));
    label_6->setText(tr("7"));
    label_11->setText(tr("8"));
    label_3->setText(tr("3"));
    label->setText(tr("2"));
    label_5->setText(tr("5"));
    label_10->setText(tr("6"));
    label_2->setText(tr("1"));
    // Matches the start value 0 of the four sliders.
    for (QLabel* value : {Chan1LBL, Chan2LBL, Chan3LBL, Chan4LBL})
        value->setText(tr("0"));
    for (QPushButton* reset : {Chan2Reset, Chan3Reset, Chan4Reset, toolButton})
        reset->setText(tr("Reset"));
    pushButton->setText(tr("1"));
    pushButton_2->setText(tr("2"));
    pushButton_3->setText(tr("3"));
    pushButton_4->setText(tr("4"));
    pushButton_5->setText(tr("5"));
    pushButton_6->setText(tr("Power"));
    // Here the text tells the keys apart, as the numbers do not follow the screen order.
    pushButton_7->setText(tr("<< left"));
    pushButton_8->setText(tr("Right>>"));
    pushButton_9->setText(tr("Enter"));
    pushButton_10->setText(tr("Esc"));
    pushButton_19->setText(tr("Menu"));
    // Each pair is one button of the right pad and its counterpart in the left pad. The arrows
    // bypass tr() and are read as UTF-8, so the compiler must encode narrow literals that way.
    for (QPushButton* up : {pushButton_11, pushButton_15})
        up->setText(QString::fromUtf8("\u2191"));
    for (QPushButton* left : {pushButton_12, pushButton_16})
        left->setText(QString::fromUtf8("\u2190"));
    for (QPushButton* right : {pushButton_13, pushButton_17})
        right->setText(QString::fromUtf8("\u2192"));
    for (QPushButton* down : {pushButton_14, pushButton_18})
        down->setText(QString::fromUtf8("\u2193"));
    label_9->setText(tr("Lua console"));
    pushButton_20->setText(tr("Clear"));
    // setText clears a button's shortcut when the text has no ampersand, so the shortcut has to be
    // set after the text. The same goes for btnReload below.
    pushButton_20->setShortcut(QKeySequence(tr("Ctrl+Alt+R")));
    btnReload->setText(tr("Reload Lua"));
    btnReload->setShortcut(QKeySequence(tr("Ctrl+R")));
    btnReload->setToolTip(tr("Reload Lua Apps (Ctrl+R)"));
    menuFile->setTitle(tr("File"));
    menuTools->setTitle(tr("Tools"));
    menuAbout->setTitle(tr("Help"));
}
