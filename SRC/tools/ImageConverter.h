#pragma once

#include "tools/ImageHeader.h"

#include <QDialog>
#include <QImage>
#include <QString>

class Ui_ImageConverter;

// The Image Converter: loads a PNG, JPEG or BMP picture, shows it unchanged
// ("Smooth image") or in black and white, and saves it as a C header in the
// chosen device image format. Window thread only.
class ImageConverter : public QDialog
{
    Q_OBJECT

public:
    explicit ImageConverter(QWidget* parent = nullptr);
    ~ImageConverter() override;

    // Loads the picture; false (nothing changed) when it cannot be read.
    bool loadImage(const QString& path);
    // Writes the header: an empty text, or why it was not written.
    QString saveHeader(const QString& path);
    ImageFormat format() const;

    const QImage& workingImage() const { return working_; }
    Ui_ImageConverter* widgets() const { return ui; }

private slots:
    void on_closeBtn_clicked();
    void on_openBtn_clicked();
    void on_saveBtn_clicked();
    void on_smoothBox_clicked();

private:
    void makeWorkingImage();
    void showPicture();

    Ui_ImageConverter* ui;
    QImage source_;
    QImage working_;
};
