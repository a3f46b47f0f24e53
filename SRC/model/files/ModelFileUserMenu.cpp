/*
 * Loads the user menu from a list of entry numbers and writes it back in the same order.
 */
#include "model/files/ModelFileUserMenu.h"

#include "model/record/Model.h"
#include "platform/Numeric.h"

namespace {

// Entry numbers start at 0, so the last is one below the count; a stored 60 is read as 56.
constexpr int32_t LastMenuEntry = Model::UserMenuEntries - 1;

} // namespace

int readUserMenuSection(Model& model, JsonObject* section)
{
    JsonArray* entries = jsonGetArray("Data", section);
    if (!entries) {
        return 0;
    }
    for (JsonValue* element : *entries) {
        const int32_t* entry = element->asInt();
        if (entry) {
            model.userMenu.append(static_cast<uint8_t>(constrainInt(*entry, 0, LastMenuEntry)));
        }
    }
    return 0;
}

int writeUserMenuData(JsonDoc& writer, const Model& model)
{
    for (uint8_t entry : model.userMenu) {
        writer.writeInt(entry);
    }
    return writer.result();
}
