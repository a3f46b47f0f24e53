#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class Ui_localeDevConverter;

// The Device Localization window: the texts of a device's language file are
// the row labels, each row's cell its translation. A translation file fills
// and is saved by the rows' "id"s, so a translation never lands on another
// text. The row-header width is one value for every window of the program.
// Window thread only.
class localeDevConverter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int InitialRowHeaderWidth = 300;
    static constexpr int RowHeaderStep = 10;

    explicit localeDevConverter(QWidget* parent = nullptr);
    ~localeDevConverter() override;

    // The file operations behind the buttons: an empty text, or what went
    // wrong (also shown in a box by the buttons).
    // Makes the usable texts of a device language file the rows.
    QString openDevice(const QString& path);
    // Fills the rows from the texts with the same ids; other cells empty.
    QString openTranslation(const QString& path);
    // Writes the non-empty translations with their rows' ids.
    QString saveTranslation(const QString& path);

    QList<int> rowIds() const { return ids_; }
    QStringList translations() const;
    static int rowHeaderWidth();

private slots:
    void on_pB_devOpen_clicked();
    void on_pB_transOpen_clicked();
    void on_pB_transSave_clicked();
    void on_pB_resizeM_clicked();
    void on_pB_resizeP_clicked();
    void on_pB_Close_clicked();

private:
    void applyRowHeaderWidth();
    void report(const QString& title, const QString& failure);

    Ui_localeDevConverter* ui;
    QList<int> ids_;
};
