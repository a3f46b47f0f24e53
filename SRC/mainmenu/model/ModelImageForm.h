#pragma once

#include "graphics/ImageData.h"
#include "gui/Form.h"
#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class Intbox;
class Model;
class Paintbox;
class Selectbox;
class String;
class TextLabel;

// The Model Image & Colors screen: the transparency of the main screen's
// elements, the model picture, the colour scheme used with the model and an
// optional background image with its transparency. Every change is stored
// into the model at once (one model lock each). Choosing a colour scheme
// applies it at once; outside the new-model sequence leaving the screen
// applies the running model's scheme again. Pictures are chosen with the
// file selector, starting in ./Img; the model keeps their paths. A path the
// file layer refuses shows no picture.
//
// In the new-model sequence (the model's wizard flag) F1 and Esc answer 1
// (back) and F5 answers 5 (next); outside it the result is 0.
class ModelImageForm : public Form
{
public:
    // Pictures are fitted inside this box.
    static constexpr int PictureWidth = 225;
    static constexpr int PictureHeight = 182;

    // On the running model when `model` is null.
    explicit ModelImageForm(Model* model);

    bool handleEvent(int event, int repeat) override;
    int64_t result() override;

    // Paint functions of the two picture rows: the picture at x 15 with a
    // grey outline and its path beside it; nothing while the path is empty.
    void drawModelImageRow(Canvas& canvas) const;
    void drawBackgroundRow(Canvas& canvas) const;

    // Main-screen transparency in percent for an opacity 0..255, and back.
    static int transparencyOfOpacity(uint8_t opacity);
    static uint8_t opacityOfTransparency(int percent);

    const ImageData& backgroundPreview() const { return preview_; }

    // The widgets the callbacks tell apart.
    Intbox* mainTransparencyBox = nullptr;
    Intbox* backgroundTransparencyBox = nullptr;
    Selectbox* colourBox = nullptr;
    Buttonbox* backgroundButton = nullptr;
    TextLabel* imageLabel = nullptr;
    TextLabel* backgroundLabel = nullptr;
    Paintbox* imageRow = nullptr;
    Paintbox* backgroundRow = nullptr;
    FormComponent* backgroundTransparencyRow = nullptr;

private:
    // Asks for a picture for the model image or the background (the label
    // tells which) and stores its path.
    void selectImage(const TextLabel* source);
    bool backgroundShown() const;

    void buildContent();
    Frame* addGroup();
    void addHeading(Frame* group, TextId caption, uint8_t headingPadding);
    Intbox* addTransparencyRow(Frame* group, FormComponent** row);
    TextLabel* addSelectLabel(Frame* group);
    void loadBackgroundPreview();
    void showBackgroundRows(bool shown);
    void leave();

    Model* model_;
    bool wizard_;
    bool goBack_ = false;
    bool goNext_ = false;
    ImageData preview_;
};
