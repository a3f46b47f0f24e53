#pragma once

#include <QDialog>

class Ui_HelpWindow;

// The About window with the version line and the key help; OK closes it.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    static const char* const VersionText;

private:
    Ui_HelpWindow* ui;
};
