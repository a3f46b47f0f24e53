#include "mainmenu/model/ModelImageForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "graphics/ImageFileCache.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/WizardStep.h"
#include "model/Config.h"
#include "model/Model.h"
#include "platform/Locale.h"
#include "platform/PathConfine.h"

namespace {

constexpr int HelpPage = 49;
constexpr uint8_t HeadingPadding = 10;
constexpr uint8_t ColourHeadingPadding = 2;
constexpr uint8_t LabelPadding = 10;
constexpr int16_t GroupGap = 5;
constexpr int16_t PictureGap = 4;
constexpr int32_t PictureX = 15;
constexpr int32_t PathGap = 10;
constexpr uint32_t PictureOutline = 0xFF777777;
constexpr char ImageFolder[] = "./Img";
constexpr char ImageExtensions[] = "jpg,jpeg,png";

const ImageData& checkIcon(bool on)
{
    return builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

// A picture path a model may keep: empty (none) or inside the working folder.
bool isAcceptablePath(const String& path)
{
    return path.length() == 0 || isConfinedName(path.c_str());
}

// The model picture at the screen's size; empty for a path that would leave
// the working folder.
const ImageData& modelImage(const String& path)
{
    static const ImageData none;
    if (!isAcceptablePath(path)) {
        return none;
    }
    return cachedModelImage(path.c_str(), ModelImageLarge);
}

// One change of the model under its lock, marking it changed.
template <typename Change> void changeModel(Model& model, Change change)
{
    Model::lock();
    change(model);
    model.unlock(1);
}

// The picture and its path in grey, as both picture rows show them.
void drawPictureRow(Canvas& canvas, const ImageData& picture, const String& path)
{
    if (path.length() == 0) {
        return;
    }
    drawColor = PictureOutline;
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = picture.width();
    const int32_t h = picture.height();
    if (!picture.isEmpty()) {
        canvas.drawImageAlpha(picture.pixels(), PictureX, 0, w, h, 255, picture.bitsPerPixel());
    }
    if (w != 0 && h != 0) {
        canvas.drawRect(at.x + PictureX, at.y, w, h);
    }
    canvas.drawText(at.x + PictureX + w + PathGap, at.y + canvas.height() / 2, path.c_str(),
                    fontForRole(3));
}

} // namespace

ModelImageForm::ModelImageForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    setWizardSoftKeys(*this, wizard_);
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::ModelImageColors));
    buildContent();
}

int ModelImageForm::transparencyOfOpacity(uint8_t opacity)
{
    return 100 - (opacity * 100 + 128) / 255;
}

uint8_t ModelImageForm::opacityOfTransparency(int percent)
{
    return static_cast<uint8_t>(((100 - percent) * 255 + 50) / 100);
}

Frame* ModelImageForm::addGroup()
{
    if (childCount() > 0) {
        addChild(new Spacer(-1, GroupGap));
    }
    Frame* group = new Frame(-1, 5, 0, 0);
    group->boxStyle = BoxRoundRect | BackgroundIsTheme;
    group->backgroundColor = ColourBox;
    addChild(group);
    return group;
}

void ModelImageForm::addHeading(Frame* group, TextId caption, uint8_t headingPadding)
{
    group->addChild(new Lbel(appLocale().text(caption).c_str(), 0, headingPadding, fontForRole(1)));
}

Intbox* ModelImageForm::addTransparencyRow(Frame* group, int value, FormComponent** rowOut)
{
    Row* row = new Row();
    Lbel* label =
        new Lbel(appLocale().text(TextId::Transparency).c_str(), 0, LabelPadding, fontForRole(0));
    label->flags |= FlagStretch;
    row->addChild(label, -1);
    Intbox* box = new Intbox(0, 100, value, 1, 3, nullptr, fontForRole(0));
    box->setUnitText(appLocale().text(TextId::Percent).c_str());
    box->notifyCallback = onTransparencyChanged;
    box->notifyContext = this;
    row->addChild(box, -1);
    group->addChild(row);
    if (rowOut) {
        *rowOut = row;
    }
    return box;
}

TextLabel* ModelImageForm::addSelectLabel(Frame* group)
{
    String caption(appLocale().text(TextId::SelectImage));
    caption.append(" >>");
    TextLabel* label = new TextLabel(caption, false, LabelPadding, fontForRole(0));
    label->notifyCallback = onSelectImage;
    label->notifyContext = this;
    group->addChild(label);
    return label;
}

void ModelImageForm::buildContent()
{
    padding = 0;
    Model::lock();
    const int mainTransparency = transparencyOfOpacity(model_->mainPageOpacity);
    const int backgroundTransparency = model_->backgroundTransparency;
    const bool backgroundOn = model_->backgroundShown != 0;
    const uint8_t scheme = model_->colorScheme;
    model_->unlock(0);

    Frame* main = addGroup();
    addHeading(main, TextId::MainScreen, HeadingPadding);
    mainTransparencyBox = addTransparencyRow(main, mainTransparency, nullptr);

    Frame* picture = addGroup();
    addHeading(picture, TextId::ModelImage, HeadingPadding);
    picture->addChild(new Spacer(-1, PictureGap));
    imageRow = new Paintbox(-1, drawModelImageRow, this);
    imageRow->height = static_cast<int16_t>(modelImage(model_->image).height());
    picture->addChild(imageRow);
    picture->addChild(new Spacer(-1, PictureGap));
    imageLabel = addSelectLabel(picture);

    Frame* colours = addGroup();
    addHeading(colours, TextId::ColorProfile, ColourHeadingPadding);
    colours->addChild(new Spacer(-1, PictureGap));
    Row* colourRow = new Row();
    colourRow->addChild(new Spacer(-1, -1), -1);
    const char* const* names = nullptr;
    const int count = colourSchemeNames(&names);
    colourBox = new Selectbox(names, count, fontForRole(0), false);
    colourBox->opensList = 1;
    const int index = findColourSchemeIndex(scheme);
    colourBox->select(index < 0 ? 0 : index);
    colourBox->notifyCallback = onColourChanged;
    colourBox->notifyContext = this;
    colourRow->addChild(colourBox, -1);
    colours->addChild(colourRow);

    Frame* background = addGroup();
    Row* heading = new Row();
    Lbel* title = new Lbel(appLocale().text(TextId::BackgroundImage).c_str(), 0, HeadingPadding,
                           fontForRole(1));
    title->flags |= FlagStretch;
    heading->addChild(title, -1);
    backgroundButton = new Buttonbox(nullptr, &checkIcon(backgroundOn), fontForRole(0));
    backgroundButton->notifyCallback = onBackgroundSwitch;
    backgroundButton->notifyContext = this;
    heading->addChild(backgroundButton, -1);
    background->addChild(heading);
    background->addChild(new Spacer(-1, PictureGap));
    backgroundRow = new Paintbox(-1, drawBackgroundRow, this);
    background->addChild(backgroundRow);
    background->addChild(new Spacer(-1, PictureGap));
    backgroundLabel = addSelectLabel(background);
    backgroundTransparencyBox =
        addTransparencyRow(background, backgroundTransparency, &backgroundTransparencyRow);

    loadBackgroundPreview();
    showBackgroundRows(backgroundOn);
    appConfig().setColor(scheme);
    focusNext();
}

void ModelImageForm::loadBackgroundPreview()
{
    preview_.clear();
    const String& path = model_->backgroundImage;
    ImageData loaded;
    if (path.length() != 0 && loadImageFile(loaded, path.c_str()) == 0) {
        loaded.fit(preview_, PictureWidth, PictureHeight, ImageData::FitFill);
    }
    backgroundRow->height = static_cast<int16_t>(preview_.height());
}

void ModelImageForm::showBackgroundRows(bool shown)
{
    backgroundRow->setVisible(shown);
    backgroundLabel->setVisible(shown);
    backgroundTransparencyRow->setVisible(shown);
}

void ModelImageForm::drawModelImageRow(void* context, Canvas& canvas, bool)
{
    const Model& model = *static_cast<ModelImageForm*>(context)->model_;
    drawPictureRow(canvas, modelImage(model.image), model.image);
}

void ModelImageForm::drawBackgroundRow(void* context, Canvas& canvas, bool)
{
    const ModelImageForm& form = *static_cast<ModelImageForm*>(context);
    drawPictureRow(canvas, form.preview_, form.model_->backgroundImage);
}

void ModelImageForm::onTransparencyChanged(void* context, FormComponent* source)
{
    ModelImageForm& form = *static_cast<ModelImageForm*>(context);
    const int value = static_cast<Intbox*>(source)->value;
    if (source == form.mainTransparencyBox) {
        changeModel(*form.model_, [value](Model& model) {
            model.mainPageOpacity = opacityOfTransparency(value);
        });
    } else {
        changeModel(*form.model_, [value](Model& model) {
            model.backgroundTransparency = static_cast<uint8_t>(value);
        });
    }
}

void ModelImageForm::onColourChanged(void* context, FormComponent* source)
{
    ModelImageForm& form = *static_cast<ModelImageForm*>(context);
    const ColourScheme* scheme = colourSchemeAt(static_cast<Selectbox*>(source)->selected);
    const uint8_t id = static_cast<uint8_t>(scheme ? scheme->id : 0);
    changeModel(*form.model_, [id](Model& model) { model.colorScheme = id; });
    appConfig().setColor(id);
}

void ModelImageForm::onBackgroundSwitch(void* context, FormComponent* source)
{
    ModelImageForm& form = *static_cast<ModelImageForm*>(context);
    Buttonbox* button = static_cast<Buttonbox*>(source);
    if (!button->isChecked) {
        return;
    }
    button->isChecked = 0;
    bool on = false;
    changeModel(*form.model_, [&on](Model& model) {
        model.backgroundShown = model.backgroundShown ? 0 : 1;
        on = model.backgroundShown != 0;
    });
    button->icon = &checkIcon(on);
    form.showBackgroundRows(on);
}

void ModelImageForm::onSelectImage(void* context, FormComponent* source)
{
    ModelImageForm& form = *static_cast<ModelImageForm*>(context);
    String path(ImageFolder);
    ScreenManager& manager = screenManager();
    manager.pushForm(new FileSelector(&path, ImageExtensions, true, false, false, true), true);
    if (manager.lastResult == 0 || !isAcceptablePath(path)) {
        return;
    }
    if (source == form.imageLabel) {
        changeModel(*form.model_, [&path](Model& model) { model.image.assign(path); });
        form.imageRow->height = static_cast<int16_t>(modelImage(form.model_->image).height());
    } else {
        changeModel(*form.model_, [&path](Model& model) { model.backgroundImage.assign(path); });
        form.loadBackgroundPreview();
    }
}

bool ModelImageForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    const WizardKey key = wizardKey(event, wizard_);
    if (key == WizardKey::None) {
        return false;
    }
    goBack_ = key == WizardKey::Back;
    goNext_ = key == WizardKey::Next && wizard_;
    leave();
    return true;
}

void ModelImageForm::leave()
{
    closeForm();
    if (!wizard_) {
        Config& config = appConfig();
        Model::lock();
        const uint8_t scheme = config.model.colorScheme;
        config.model.unlock(0);
        config.setColor(scheme);
    }
}

int64_t ModelImageForm::result()
{
    return wizardResult(wizard_, goBack_, goNext_);
}
