#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>

class Canvas;
class Intbox;
class Lbel;
class Model;
class Selectbox;
class Textbox;

// The Basic Properties screen: the layout of the model's type (wing and
// tail, engines, airbrake and gear servos and gyros of an aeroplane; the
// flybarless option, swash type and geometry, governor and gyros of a
// helicopter; gimbal, gyros and gear of a copter; engines and motor
// direction of a general model), with pictures of the wing, tail and swash
// numbered as the servos are. Every change is stored at once.
//
// Outside the new-model sequence, leaving (Esc or F5) runs the fixed-function
// rule and, after a layout change, leads through Functions Assignment and
// Servo Assignment. In the sequence F1 and Esc answer 1 (back), F5 answers 5
// (next).
class BasicPropsForm : public Form
{
public:
    static constexpr int GyroRows = 3;
    static constexpr int LeverCount = 4;

    // On the running model when `model` is null.
    explicit BasicPropsForm(Model* model);

    bool handleEvent(int event, int repeat) override;
    int64_t result() override;

    // Writes every value of the screen into the model (one edit); a change
    // other than the name or the description asks for the reassignment on
    // leaving.
    void applyChanges(FormComponent* changed);
    // Shows and hides the helicopter rows for the flybarless option and the
    // swash type, and names the lever count in the lever label.
    void updateHeliRows();

    static constexpr int NameMaxChars = 20;
    static constexpr int DescriptionMaxChars = 32;

    // The widgets (null where the model's type has none; the name and label
    // boxes exist outside the new-model sequence only).
    Textbox* nameBox = nullptr;
    Textbox* labelBox = nullptr;
    Selectbox* wingBox = nullptr;
    Selectbox* tailBox = nullptr;
    Selectbox* heliBox = nullptr;
    Selectbox* swashBox = nullptr;
    Selectbox* positionBox = nullptr;
    Selectbox* gimbalBox = nullptr;
    Selectbox* motorTypeBox = nullptr;
    Selectbox* gyroBoxes[GyroRows] = {};
    Selectbox* governorBox = nullptr;
    Intbox* motorBox = nullptr;
    Intbox* airbrakeBox = nullptr;
    Intbox* gearBox = nullptr;
    Intbox* leverBoxes[LeverCount] = {};
    Intbox* angleBox = nullptr;
    Intbox* rotationBox = nullptr;
    // The helicopter rows that come and go.
    FormComponent* swashRow = nullptr;
    FormComponent* positionRow = nullptr;
    FormComponent* angleRow = nullptr;
    Lbel* angleLabel = nullptr;
    Lbel* leverLabel = nullptr;
    FormComponent* leverRow = nullptr;
    FormComponent* leverSpacer = nullptr;
    FormComponent* gyroRows[GyroRows] = {};

    bool needsReassign() const { return needsReassign_; }

private:
    // Paint functions of the three pictures.
    void drawWingPicture(Canvas& canvas) const;
    void drawTailPicture(Canvas& canvas) const;
    void drawSwashPicture(Canvas& canvas) const;
    Frame* addPanel();
    void buildNameRows();
    Textbox* addTextRow(Frame* panel, TextId caption, const String& value, int maxChars, int role);
    void addSpacer();
    void buildAero(Frame* panel);
    void buildHeli();
    void buildCopter();
    void buildGeneral();
    // Adds a setting line (caption column, widget) to the panel, watching
    // the widget; returns the line.
    FormComponent* addSettingRow(Frame* panel, const char* caption, FormComponent* widget,
                                 int role = 0);
    Selectbox* addChoiceRow(Frame* panel, TextId caption, const String* const* items, int count,
                            int selected, FormComponent** row = nullptr);
    Intbox* addNumberRow(Frame* panel, TextId caption, int min, int max, int value);
    Selectbox* addYesNoRow(Frame* panel, const String& label, bool on, FormComponent** row);
    void gyroRow(Frame* panel, int gyro, FormComponent** row);
    void finish();
    void watch(FormComponent* widget, bool heliChoice = false);

    Model* model_;
    bool wizard_;
    bool goBack_ = false;
    bool goNext_ = false;
    bool needsReassign_ = false;
    const String* wingItems_[7];
    const String* tailItems_[6];
    const String* heliItems_[2];
    const String* swashItems_[3];
    const String* positionItems_[2];
    const String* gimbalItems_[3];
    const String* motorTypeItems_[2];
    String degrees_;
    String percent_;
};
