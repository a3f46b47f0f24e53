#pragma once

#include <QByteArray>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>

class Ui_Localeconverter;

// The Localization window: one row per user-interface text (the row label is
// the built-in English text, the cell its translation). Translations are
// loaded from and saved to language files, CSV files and a C header.
// Choosing a language shows that language's texts and asks the firmware to
// switch to it: the window reads the language file itself and never touches
// the texts the firmware draws with. Window thread only.
class Localeconverter : public QFrame
{
    Q_OBJECT

public:
    // Longest translation a CSV import takes, in UTF-16 code units.
    static constexpr int MaxImportedChars = 40;

    explicit Localeconverter(QWidget* parent = nullptr);
    ~Localeconverter() override;

    // Called with a language code when the user chooses a language; the
    // owner hands it to the firmware thread.
    void setLanguageRequest(std::function<void(const QByteArray&)> request);

    // The file operations behind the buttons. Each returns an empty text,
    // or what went wrong (also shown in a box by the buttons).
    // Loads the elements of a language file with an id 1..760 and a text.
    QString openLanguage(const QString& path);
    // Writes the non-empty translations with their ids.
    QString saveLanguage(const QString& path);
    QString exportCsv(const QString& path);
    // Takes every record with an id 1..760 whose last field has at most
    // MaxImportedChars characters.
    QString importCsv(const QString& path);
    QString saveHeader(const QString& path);
    // Shows the texts of language `code` ("en" for a code without two
    // leading letters) and passes the code to the language request.
    void chooseLanguage(const QString& code);

    QStringList translations() const;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_6_clicked();
    void on_pushButton_3_clicked();

private:
    void setTranslation(int row, const QString& text);
    void report(const QString& title, const QString& failure);

    Ui_Localeconverter* ui;
    std::function<void(const QByteArray&)> languageRequest_;
};
