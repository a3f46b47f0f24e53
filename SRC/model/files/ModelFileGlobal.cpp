#include "model/files/ModelFileGlobal.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/system/Config.h"

namespace {

constexpr const char* TransmitterVersion = "6.03";

int16_t foreignModelMarker(JsonObject* section)
{
    const int32_t* version = jsonGetInt("Version", section);
    if (!version) {
        return 0;
    }
    const int16_t fileVersion = static_cast<int16_t>(*version & 0xFFFF);
    if (fileVersion != ModelFileVersion) {
        return fileVersion;
    }
    const int32_t* transmitter = jsonGetInt("txID", section);
    if (transmitter && *transmitter != 0 && *transmitter != TransmitterId) {
        return ModelFileVersion;
    }
    return 0;
}

} // namespace

int readGlobalSection(Model& model, JsonObject* section)
{
    model.foreignModelMarker = foreignModelMarker(section);
    readIntMember(section, "Receiver-ID1", &model.receiverId1);
    readIntMember(section, "Receiver-ID2", &model.receiverId2);
    readIntMember(section, "STxID", &model.stxId);
    readIntMember(section, "TTxID", &model.ttxId);
    readTextMember(section, "Name", &model.name);
    readTextMember(section, "Desc", &model.description);
    readTextMember(section, "Img", &model.image);
    readBitMember(section, "Rx-900", &model.receiverFlags, Model::Receiver900Enabled);
    readIntMember(section, "Rx-ID900", &model.receiver900Id);
    readSwitchMember(section, "Rx-900Sw", &model.receiver900Switch);
    readBitMember(section, "IgnPPM", &model.receiverFlags, Model::ReceiverIgnorePpm);
    const String* fileName = jsonGetString("Filename", section);
    if (fileName && isModelFileName(fileName->c_str())) {
        copyTextIfFits(model.fileName, fileName);
    }
    readClampedMember(section, "Model-Type", Model::TypeAircraft, Model::TypeMulticopter,
                      &model.modelType);
    return 0;
}

int writeGlobalSection(JsonDoc& writer, const Model& model)
{
    writeIntMember(writer, "Version", ModelFileVersion);
    writeTextMember(writer, "TxVers", TransmitterVersion);
    writeIntMember(writer, "Receiver-ID1", model.receiverId1);
    writeIntMember(writer, "Receiver-ID2", model.receiverId2);
    writeIntMember(writer, "STxID", model.stxId);
    writeIntMember(writer, "TTxID", model.ttxId);
    writeIntMember(writer, "txID", TransmitterId);
    writeTextMember(writer, "Name", model.name.c_str());
    writeTextMember(writer, "Desc", model.description.c_str());
    writeTextMember(writer, "Img", model.image.c_str());
    writeFlagMember(writer, "Rx-900", (model.receiverFlags & Model::Receiver900Enabled) != 0);
    writeIntMember(writer, "Rx-ID900", model.receiver900Id);
    writeSwitchMember(writer, "Rx-900Sw", model.receiver900Switch);
    writeFlagMember(writer, "IgnPPM", (model.receiverFlags & Model::ReceiverIgnorePpm) != 0);
    writeTextMember(writer, "Filename", model.fileName);
    return writeIntMember(writer, "Model-Type", model.modelType);
}
