/*
 * Turns a command read from a description into the model's command record by copying it field by
 * field.
 */
#include "devices/desc/DeviceCommandRecord.h"

#include "devices/desc/DeviceRecords.h"

Command commandOf(const DevCommand& description)
{
    Command command;
    command.deviceId = static_cast<uint32_t>(description.deviceId);
    command.address = description.addr;
    command.commandNumber = description.id;
    command.size = description.size;
    // The flag bits go over untranslated, with the values DevCommand gives them.
    command.options = description.flags;
    command.interval = description.interval;
    command.value = description.value;
    command.label = description.text;
    return command;
}
