/*
 * Keeps the picture as loaded beside a working copy, which is what the dialog shows and saves. The
 * "smooth" box decides whether the copy equals the source or its black and white form, and the
 * source is never altered, so switching back restores the full picture.
 */
#include "tools/ImageConverter.h"

#include "tools/ToolFiles.h"
#include "ui_ImageConverter.h"

#include <QFileDialog>
#include <QMessageBox>

ImageConverter::ImageConverter(QWidget* parent) : QDialog(parent), ui(new Ui_ImageConverter)
{
    ui->setupUi(this);
    setModal(true);
}

ImageConverter::~ImageConverter()
{
    // Frees only the structure of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

ImageFormat ImageConverter::format() const
{
    // This test comes first because the radio buttons keep their choice while they are disabled.
    if (!ui->smoothBox->isChecked())
        return ImageFormat::BlackWhite1;
    if (ui->rgbRadio->isChecked())
        return ImageFormat::Rgb24;
    if (ui->rgbaRadio->isChecked())
        return ImageFormat::Argb32;
    return ui->gray2Alpha->isChecked() ? ImageFormat::GrayToAlpha8 : ImageFormat::Alpha8;
}

void ImageConverter::makeWorkingImage()
{
    working_ = ui->smoothBox->isChecked() ? source_ : blackAndWhite(source_);
}

void ImageConverter::showPicture()
{
    // A brush made from an image repeats as a tile, so the widget gets exactly the picture's size
    // to show it once.
    ui->pictureWidget->setFixedSize(working_.size());
    QPalette palette = ui->pictureWidget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(working_));
    ui->pictureWidget->setPalette(palette);
}

bool ImageConverter::loadImage(const QString& path)
{
    // Without this the widget would not paint the palette's window brush that showPicture() sets.
    ui->pictureWidget->setAutoFillBackground(true);
    QImage image;
    // Loading into a local image keeps the current picture when the file cannot be read.
    if (!image.load(path))
        return false;
    source_ = image;
    makeWorkingImage();
    showPicture();
    return true;
}

QString ImageConverter::saveHeader(const QString& path)
{
    // The working image is null until a first picture has been loaded.
    if (working_.isNull())
        return "No picture is loaded.";
    const QString failure = writeWholeFile(path, imageHeaderText(working_, format(), path));
    return failure.isEmpty() ? failure : "Error saving picture: " + failure;
}

void ImageConverter::on_closeBtn_clicked()
{
    close();
}

void ImageConverter::on_openBtn_clicked()
{
    const QString path = QFileDialog::getOpenFileName(
        this, "Image file", QString(), "Image files (*.png *.jpg *.bmp);;All files(*.*)");
    if (!path.isEmpty() && !loadImage(path))
        QMessageBox::warning(this, "Error operation", "Error loading picture");
}

void ImageConverter::on_smoothBox_clicked()
{
    makeWorkingImage();
    for (QRadioButton* radio : {ui->alphaRadio, ui->gray2Alpha, ui->rgbRadio, ui->rgbaRadio})
        radio->setEnabled(ui->smoothBox->isChecked());
    showPicture();
}

void ImageConverter::on_saveBtn_clicked()
{
    const QString path = QFileDialog::getSaveFileName(this, "Save header file", QString(),
                                                      "Header files (*.h);;All files(*.*)");
    if (path.isEmpty())
        return;
    const QString failure = saveHeader(path);
    if (!failure.isEmpty())
        QMessageBox::warning(this, "Error operation", failure);
}
