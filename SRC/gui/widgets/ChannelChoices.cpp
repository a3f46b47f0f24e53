/*
 * Fills a list with a "no channel" text followed by one label per channel, so that position and
 * channel number agree when the list starts out empty.
 */
#include "gui/widgets/ChannelChoices.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {
constexpr int StandardChannels = 16;
} // namespace

void appendChannelChoices(Model& model, Vector<String*>& names)
{
    const ModelEdit read(model);
    const int count = appConfig().channelCount;
    // A count of 24 without the option gives 16 channels, a count of 12 gives 12.
    const bool all = (model.channelOptions & Model::Channel24) != 0 || count <= StandardChannels;
    const int channels = all ? count : StandardChannels;
    auto* none = new String(appLocale().text(TextId::Ellipsis));
    if (names.append(none) != 0)
        delete none;
    for (int i = 0; i < channels; ++i) {
        auto* name = new String();
        const ModelServo* servo = model.servo(i);
        model.outputFunctionLabel(servo ? servo->servoCode : 0, i, *name);
        // A String that could not be appended still belongs to this function. Stopping here keeps
        // later labels from moving to a wrong number.
        if (names.append(name) != 0) {
            delete name;
            break;
        }
    }
}
