/*
 * Holds plain pointers to the main window's parts, for the window's code to use directly. They
 * have no value until setupUi has run, so nothing may be read and retranslateUi may not be called
 * before that. The class deletes nothing: the objects belong to the window through Qt's parent
 * links, and the pointers must not be used once it is gone.
 */
#pragma once

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>

// The main window's widgets: menus, switch row, the Sk/Sl sliders, both stick
// pads with their trim pads, the emulated display, the key buttons and the
// log console. The object names connect the window's slots by name.
class Ui_MainWindow
{
public:
    QAction* actionSave_screenshot;
    QAction* actionClose;
    QAction* actionOpen_data_folder;
    QAction* actionLua_serial_port;
    QAction* actionBMP_converter;
    QAction* actionFont_converter;
    QAction* actionLocalization;
    QAction* actionDevice_Localization;
    QAction* actionTests;
    QAction* actionAudio_tester;
    QAction* actionVoice_Tester;
    QAction* actionExpression_evaluator;
    QAction* actionAbout;

    QWidget* centralWidget;
    QVBoxLayout* verticalLayout_2;
    // Empty after setupUi; the window's own code adds the switch widgets.
    QHBoxLayout* horizontalLayoutA;
    QHBoxLayout* horizontalLayout_4;
    QSlider* skSlider;
    QLabel* label_7;
    QLabel* label_8;
    QSlider* slSlider;
    QHBoxLayout* horizontalLayout_5;

    // Left stick column.
    QVBoxLayout* verticalLayout_3;
    QGridLayout* gridLayout;
    QSlider* chan7Slider;
    QSlider* chan8Slider;
    QLabel* label_4;
    QSlider* chan4Slider;
    QPushButton* Chan4Reset;
    QLabel* label_6;
    QLabel* label_11;
    QLabel* Chan4LBL;
    QLabel* label_3;
    QSlider* chan3Slider;
    QLabel* Chan3LBL;
    QPushButton* Chan3Reset;
    QHBoxLayout* horizontalLayout_7;
    QGridLayout* gridLayout_3;
    // Up, left, right and down button of the left trim pad, in that order.
    QPushButton* pushButton_15;
    QPushButton* pushButton_16;
    QPushButton* pushButton_17;
    QPushButton* pushButton_18;

    // Centre column: display, F keys, power.
    QVBoxLayout* verticalLayout;
    QFrame* viewFrame;
    // Lies inside viewFrame without margins and is empty after setupUi.
    QVBoxLayout* verticalLayout_4;
    QHBoxLayout* horizontalLayout_2;
    // The five F keys from left to right; pushButton is the first.
    QPushButton* pushButton;
    QPushButton* pushButton_2;
    QPushButton* pushButton_3;
    QPushButton* pushButton_4;
    QPushButton* pushButton_5;
    QHBoxLayout* horizontalLayout_8;
    QPushButton* pushButton_6;

    // Right stick column.
    QVBoxLayout* verticalLayout_6;
    QGridLayout* gridLayout_9;
    QSlider* chan5Slider;
    QSlider* chan6Slider;
    QLabel* label;
    QSlider* chan2Slider;
    QPushButton* Chan2Reset;
    QLabel* label_5;
    QLabel* label_10;
    QLabel* Chan2LBL;
    QLabel* label_2;
    QSlider* chan1Slider;
    QLabel* Chan1LBL;
    // The "Reset" button of the channel 1 slider.
    QPushButton* toolButton;
    QHBoxLayout* horizontalLayout_6;
    QGridLayout* gridLayout_2;
    // Up, left, right and down button of the right trim pad.
    QPushButton* pushButton_11;
    QPushButton* pushButton_12;
    QPushButton* pushButton_13;
    QPushButton* pushButton_14;

    // Key row.
    QHBoxLayout* horizontalLayout;
    // Declared in screen order: Menu, left, Enter, right, Esc.
    QPushButton* pushButton_19;
    QPushButton* pushButton_7;
    QPushButton* pushButton_9;
    QPushButton* pushButton_8;
    QPushButton* pushButton_10;

    // Console.
    QGridLayout* gridLayout_4;
    QLabel* label_9;
    // Clears the console, going by its text; its shortcut is Ctrl+Alt+R.
    QPushButton* pushButton_20;
    QPushButton* btnReload;
    QTextBrowser* dbgText;

    QMenuBar* menuBar;
    QMenu* menuFile;
    QMenu* menuTools;
    QMenu* menuAbout;
    QStatusBar* statusBar;

    void setupUi(QMainWindow* MainWindow);
    void retranslateUi(QMainWindow* MainWindow);
};
