/*
 * Builds a settings screen as a stack of groups whose widgets write straight into one model
 * record, and paints two picture rows from the paths that record holds. Transparency, scheme and
 * the background switch go through bound callbacks. Pictures take a longer way: selectImage() runs
 * the file selector, stores the path under the model lock, then renews the row's height or
 * preview. The model picture comes from a cache, the background from the form's own fitted copy.
 * Keys go to the base form first; leftover wizard keys set the flags that result() turns into the
 * answer.
 */
#include "mainmenu/model/ModelImageForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "graphics/ImageFileCache.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/ColourSchemeChoice.h"
#include "mainmenu/WizardStep.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 49;
constexpr uint8_t HeadingPadding = 10;
constexpr uint8_t ColourHeadingPadding = 2;
constexpr uint8_t LabelPadding = 10;
constexpr CaptionColumn Captions = {230, LabelPadding};
constexpr int16_t GroupGap = 5;
constexpr int16_t PictureGap = 4;
constexpr int32_t PictureX = 15;
constexpr int32_t PathGap = 10;
constexpr uint32_t PictureOutline = 0xFF777777;
constexpr char ImageFolder[] = "./Img";
constexpr char ImageExtensions[] = "jpg,jpeg,png";

// The model picture at the screen's size; empty for a path the file layer
// refuses.
const ImageData& modelImage(const String& path)
{
    return cachedModelImage(path.c_str(), ModelImageLarge);
}

// The picture and its path in grey, as both picture rows show them.
void drawPictureRow(Canvas& canvas, const ImageData& picture, const String& path)
{
    if (path.length() == 0) {
        return;
    }
    drawColor = PictureOutline;
    // The image call gets coordinates relative to the row, while the outline and the text get
    // absolute ones built from this position.
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = picture.width();
    const int32_t h = picture.height();
    if (!picture.isEmpty()) {
        canvas.drawImageAlpha(picture.pixels(), PictureX, 0, w, h, 255, picture.bitsPerPixel());
    }
    // A picture of zero size gets no outline, but its path is still drawn, starting 15 + 0 + 10 =
    // 25 pixels from the row's left edge.
    if (w != 0 && h != 0) {
        canvas.drawRect(at.x + PictureX, at.y, w, h);
    }
    canvas.drawText(at.x + PictureX + w + PathGap, at.y + canvas.height() / 2, path.c_str(),
                    fontForRole(3));
}

} // namespace

// wizard_ is read through model_, so model_ must stay declared before it in the class: members are
// initialised in declaration order. The fallback to the running model also has to happen first, or
// a null argument would be dereferenced.
ModelImageForm::ModelImageForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    setWizardSoftKeys(*this, wizard_);
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::ModelImageColors));
    buildContent();
}

// Adding 128, about half the divisor, rounds to the nearest percent instead of down. Opacity 255
// gives 100 - 25628 / 255 = 0, opacity 0 gives 100, and 128 gives 100 - 12928 / 255 = 50.
int ModelImageForm::transparencyOfOpacity(uint8_t opacity)
{
    return 100 - (opacity * 100 + 128) / 255;
}

// Rounds to the nearest opacity, so 50 percent gives (12750 + 50) / 100 = 128. A percent from 0 to
// 100 survives the trip to opacity and back, but an opacity may not: 127 reads as 50 percent and
// would be written back as 128. Values outside 0..100 would not fit the byte; the Intbox range
// keeps them out.
uint8_t ModelImageForm::opacityOfTransparency(int percent)
{
    return static_cast<uint8_t>(((100 - percent) * 255 + 50) / 100);
}

Frame* ModelImageForm::addGroup()
{
    // The gap goes in front of each group except the first, so the form neither starts nor ends
    // with an empty strip.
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

Intbox* ModelImageForm::addTransparencyRow(Frame* group, FormComponent** rowOut)
{
    Intbox* box = new Intbox(0, 100, 0, 1, 3, nullptr, fontForRole(0));
    box->setUnitText(appLocale().text(TextId::Percent).c_str());
    Row* row =
        captionedRow(appLocale().text(TextId::Transparency).c_str(), box, Captions, fontForRole(0));
    group->addChild(row);
    // The row holds both caption and box, so a caller that must hide the setting needs the row and
    // not just the returned box. Null means the caller has no use for it.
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
    // The label passes itself along, because both picture groups share this handler and
    // selectImage() decides by the pointer which path to change.
    label->notifyHandler = [this, label] { selectImage(label); };
    group->addChild(label);
    return label;
}

void ModelImageForm::buildContent()
{
    padding = 0;
    bool backgroundOn = false;
    uint8_t scheme = 0;
    {
        // The lock covers just these two reads and is released before any widget is built. The
        // copies are used at the end of the function, once the rows they affect exist.
        const ModelEdit read(*model_);
        backgroundOn = model_->backgroundShown != 0;
        scheme = model_->colorScheme;
    }

    Frame* main = addGroup();
    addHeading(main, TextId::MainScreen, HeadingPadding);
    mainTransparencyBox = addTransparencyRow(main, nullptr);
    // The model stores opacity while the box shows transparency, so both directions convert.
    bindModelField(
        *mainTransparencyBox, *model_,
        [](const Model& model) { return transparencyOfOpacity(model.mainPageOpacity); },
        [](Model& model, int32_t percent) {
            model.mainPageOpacity = opacityOfTransparency(percent);
        });

    Frame* picture = addGroup();
    addHeading(picture, TextId::ModelImage, HeadingPadding);
    picture->addChild(new Spacer(-1, PictureGap));
    imageRow = new Paintbox(-1, paintBy(this, &ModelImageForm::drawModelImageRow));
    // The row is as tall as the picture itself. This is set here and again in selectImage(), since
    // painting does not adjust it.
    imageRow->height = static_cast<int16_t>(modelImage(model_->image).height());
    picture->addChild(imageRow);
    picture->addChild(new Spacer(-1, PictureGap));
    imageLabel = addSelectLabel(picture);

    Frame* colours = addGroup();
    addHeading(colours, TextId::ColorProfile, ColourHeadingPadding);
    colours->addChild(new Spacer(-1, PictureGap));
    const char* const* names = nullptr;
    const int count = colourSchemeNames(&names);
    colourBox = new Selectbox(names, count, fontForRole(0), true);
    colourBox->opensList = 1;
    // The selected position in the list is not the scheme's id, hence the lookup before the
    // colours are applied.
    bindColourSchemeChoice(*colourBox, *model_,
                           [this] { appConfig().setColor(colourSchemeIdAt(colourBox->selected)); });
    // The heading above names the choice: the caption column stays empty.
    colours->addChild(captionedRow("", colourBox, Captions, fontForRole(0)));

    Frame* background = addGroup();
    Row* heading = new Row();
    Lbel* title = new Lbel(appLocale().text(TextId::BackgroundImage).c_str(), 0, HeadingPadding,
                           fontForRole(1));
    title->flags |= FlagStretch;
    heading->addChild(title, -1);
    backgroundButton = new Buttonbox(nullptr, nullptr, fontForRole(0));
    // The last callback asks the model for the switch's state again and shows or hides the three
    // dependent rows to match.
    bindModelField(
        *backgroundButton, *model_, [](const Model& model) { return model.backgroundShown != 0; },
        [](Model& model, bool on) { model.backgroundShown = on ? 1 : 0; },
        [this] { showBackgroundRows(backgroundShown()); });
    heading->addChild(backgroundButton, -1);
    background->addChild(heading);
    background->addChild(new Spacer(-1, PictureGap));
    backgroundRow = new Paintbox(-1, paintBy(this, &ModelImageForm::drawBackgroundRow));
    background->addChild(backgroundRow);
    background->addChild(new Spacer(-1, PictureGap));
    backgroundLabel = addSelectLabel(background);
    backgroundTransparencyBox = addTransparencyRow(background, &backgroundTransparencyRow);
    // Unlike the main screen's value, this one is kept as a percentage, so no conversion is
    // needed; 0..100 fits the byte.
    bindModelField(
        *backgroundTransparencyBox, *model_,
        [](const Model& model) { return model.backgroundTransparency; },
        [](Model& model, int32_t percent) {
            model.backgroundTransparency = static_cast<uint8_t>(percent);
        });

    // These calls need the background row, label and transparency row created above: the first
    // sets the row's height, the second changes the visibility of all three.
    loadBackgroundPreview();
    showBackgroundRows(backgroundOn);
    // Shows the edited model's scheme while the form is open, even when that model is not the
    // running one. leave() undoes this outside the wizard.
    appConfig().setColor(scheme);
    focusNext();
}

void ModelImageForm::loadBackgroundPreview()
{
    // Clearing first means that an empty path or a failed load leaves no trace of the previous
    // picture, and the row takes the height of the empty preview. Keeping the fitted copy in the
    // form spares the paint function from reading the file each time.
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

void ModelImageForm::drawModelImageRow(Canvas& canvas) const
{
    drawPictureRow(canvas, modelImage(model_->image), model_->image);
}

void ModelImageForm::drawBackgroundRow(Canvas& canvas) const
{
    drawPictureRow(canvas, preview_, model_->backgroundImage);
}

bool ModelImageForm::backgroundShown() const
{
    const ModelEdit read(*model_);
    return model_->backgroundShown != 0;
}

void ModelImageForm::selectImage(const TextLabel* source)
{
    // The string carries the start folder in and the chosen path out. The selector works on it
    // through a pointer, so it has to outlive the modal call below.
    String path(ImageFolder);
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::FileChoice,
                                       {&path, ImageExtensions,
                                        FileSelector::AllowDelete | FileSelector::BrowseFolders}),
                     true);
    // Zero means that nothing was chosen; the model is left untouched and not marked as changed.
    if (manager.lastResult == 0) {
        return;
    }
    {
        // The lock is taken only now, after the selector has closed, and held just for the
        // assignment and the change mark.
        ModelEdit edit(*model_);
        (source == imageLabel ? model_->image : model_->backgroundImage).assign(path);
        edit.markChanged();
    }
    // Only the row whose path changed is renewed: the model picture needs a new height, the
    // background a new preview as well.
    if (source == imageLabel) {
        imageRow->height = static_cast<int16_t>(modelImage(model_->image).height());
    } else {
        loadBackgroundPreview();
    }
}

bool ModelImageForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    // Keys the base form did not use may still mean back or next. Anything else is reported as
    // unhandled.
    const WizardKey key = wizardKey(event, wizard_);
    if (key == WizardKey::None) {
        return false;
    }
    goBack_ = key == WizardKey::Back;
    // Next counts only in the wizard; elsewhere the same key merely closes the form.
    goNext_ = key == WizardKey::Next && wizard_;
    leave();
    return true;
}

void ModelImageForm::leave()
{
    closeForm();
    // The scheme is taken from the running model, not from model_, which may be a different
    // record. In the wizard the scheme on show stays applied. The value is copied out so that
    // setColor() runs without the lock.
    if (!wizard_) {
        Config& config = appConfig();
        uint8_t scheme = 0;
        {
            const ModelEdit read(config.model);
            scheme = config.model.colorScheme;
        }
        config.setColor(scheme);
    }
}

int64_t ModelImageForm::result()
{
    return wizardResult(wizard_, goBack_, goNext_);
}
