// Reading ./Devices/TELEM.jsn into the decoder's lists.
#include "devices/desc/DescriptionJson.h"
#include "devices/telem/TelemetryDecoder.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"
#include "platform/ResultCode.h"

#include <QtGlobal>

#include <cstring>

namespace {

constexpr int LanguageLength = 2;
constexpr int32_t MaxAddr = 0xFFFF;
constexpr int32_t MinSize = 1;
constexpr int32_t MaxSize = 4;
constexpr int32_t MaxBit = 7;
constexpr int32_t MaxValueAddr = 0xFF;
constexpr uint8_t ByteMask = 0xFF;

// A null pointer counts as out of range, so a missing number fails the same test as a bad one.
bool inRange(const int32_t* value, int32_t low, int32_t high)
{
    return value && *value >= low && *value <= high;
}

// Both codes are cut to two characters first, so a longer code such as "en-US" matches "en".
bool sameLanguage(const char* a, const char* b)
{
    char left[LanguageLength + 1];
    char right[LanguageLength + 1];
    descjson::copyCode(left, a, LanguageLength);
    descjson::copyCode(right, b, LanguageLength);
    return descjson::sameText(left, right);
}

} // namespace

// The sections of the file, handled as the parser completes them.
class TelemetrySections
{
public:
    explicit TelemetrySections(TelemetryDecoder& decoder) : decoder_(decoder) {}

    // Parser callback for each completed value. Inner values complete before the section that
    // contains them, so they are kept by returning true until the object with a type arrives. That
    // section is then handled at once and need not be kept.
    static bool onValue(JsonValue* value, int* result, void* target)
    {
        JsonObject* object = value->asObject();
        const char* type = object ? descjson::typeOf(object) : nullptr;
        if (!type)
            return true; // elements of "Data" stay for their section
        auto* sections = static_cast<TelemetrySections*>(target);
        // The callback's return value only says whether to keep the value; an error travels
        // through result.
        if (!sections->handle(type, object))
            *result = ResultConfigOpenFailed;
        return false;
    }

private:
    // False on an error of the section.
    bool handle(const char* type, JsonObject* object)
    {
        // The language takes effect for the sections that follow it in the file, because
        // sectionTest reads it while parsing.
        if (descjson::sameText(type, "Lang"))
            return selectLanguage(object);
        const bool status = descjson::sameText(type, "Status");
        // Sections of other types are skipped without an error.
        if (!status && !descjson::sameText(type, "Telem"))
            return true;
        bool applies = false;
        if (!sectionTest(object, &applies))
            return false;
        // A section for another protocol or language is normal and must not stop the parse.
        if (!applies)
            return true;
        JsonArray* data = jsonGetArray("Data", object);
        if (!data)
            return false;
        return status ? readStatus(*data) : readValues(*data);
    }

    bool selectLanguage(JsonObject* object)
    {
        JsonArray* codes = jsonGetArray("Data", object);
        if (!codes)
            return false;
        const char* chosen = descjson::chooseLanguage(*codes, appConfig().languageCode);
        // Without a match the language stays as it was; if it is empty, sectionTest accepts
        // sections in every language.
        if (chosen)
            descjson::copyCode(decoder_.language_, chosen, LanguageLength);
        return true;
    }

    // "Protocol" holds the packet's protocol and "Lang" the selected language.
    bool sectionTest(JsonObject* object, bool* applies)
    {
        // A section without "Protocol" is an error, whereas a different protocol only means that
        // it does not apply.
        const descjson::Match protocol = descjson::holds(object, "Protocol", decoder_.protocol_);
        if (protocol == descjson::Match::Missing)
            return false;
        // A section without "Lang" applies whatever language is selected.
        const String* lang = jsonGetString("Lang", object);
        *applies =
            protocol == descjson::Match::Yes && (decoder_.language_[0] == '\0' || !lang ||
                                                 sameLanguage(lang->c_str(), decoder_.language_));
        if (*applies) {
            // The name has to be set before the section's data is read, since readValues copies it
            // into the device record. A later matching section with a name replaces it.
            if (const String* name = jsonGetString("Name", object))
                descjson::assignCut(decoder_.name_, name->c_str());
        }
        return true;
    }

    // Appends the conditions one by one, so those before a faulty element remain in the list when
    // this returns false.
    bool readStatus(JsonArray& data)
    {
        if (!decoder_.statusList_)
            decoder_.statusList_ = std::make_unique<Vector<TelemStatusDef>>();
        for (int i = 0; i < data.count(); ++i) {
            JsonObject* element = jsonArrayObject(i, &data);
            const int32_t* bit = jsonGetInt("bit", element);
            const String* label = jsonGetString("label", element);
            const String* file = jsonGetString("file", element);
            const int32_t* meaning = jsonGetInt("meaning", element);
            // A missing valueaddr becomes 255, which makes announce() quote no value.
            const int32_t valueaddr =
                descjson::intOr(element, "valueaddr", TelemStatusDef::NoValue);
            if (!inRange(bit, 0, MaxBit) || !label || !file ||
                file->length() > TelemStatusDef::FileLength || !meaning || valueaddr < 0 ||
                valueaddr > MaxValueAddr)
                return false;
            TelemStatusDef condition;
            condition.bit = static_cast<uint8_t>(*bit);
            condition.label.assign(*label);
            // The length was limited to 14 above, so the text and its terminator fit the 15 bytes
            // of the field.
            std::memcpy(condition.file, file->c_str(), file->length() + 1u);
            // Only the low byte is kept: a meaning of 300 is stored as 44.
            condition.meaning = static_cast<uint8_t>(*meaning & ByteMask);
            condition.valueaddr = static_cast<uint8_t>(valueaddr);
            decoder_.statusList_->append(condition);
        }
        return true;
    }

    // Adds the device's own record and then, except in listing mode, one record for each element
    // of "Data".
    bool readValues(JsonArray& data)
    {
        // Watch mode keeps records of the selected device alone; for another one the section is
        // passed over without an error.
        if (decoder_.mode_ == TelemetryDecoder::WatchDevice &&
            (decoder_.deviceId_ != decoder_.selectedId_ || decoder_.pin_ != decoder_.selectedPin_))
            return true;
        ServoTelemetryItem device;
        device.set(decoder_.deviceId_, decoder_.pin_, 0);
        // Offset 255 sorts this record ahead of the values and is what holdsRecord is asked for in
        // listing mode.
        device.valueOffset = TelemetryDecoder::DeviceRecordAddr;
        descjson::copyCode(device.label, decoder_.name_.c_str(), ServoTelemetryItem::LabelLength);
        add(device);
        if (decoder_.mode_ == TelemetryDecoder::DeviceListing)
            return true;
        for (int i = 0; i < data.count(); ++i) {
            JsonObject* element = jsonArrayObject(i, &data);
            const int32_t* addr = jsonGetInt("addr", element);
            const int32_t* size = jsonGetInt("size", element);
            const String* label = jsonGetString("label", element);
            const String* unit = jsonGetString("unit", element);
            if (!inRange(addr, 0, MaxAddr) || !inRange(size, MinSize, MaxSize) || !label || !unit)
                return false;
            ServoTelemetryItem value;
            value.set(decoder_.deviceId_, decoder_.pin_, decoder_.protocol_);
            // Counting starts at 1 because announce() passes over records whose extra is 0.
            value.extra = static_cast<uint8_t>(i + 1);
            value.valueOffset = static_cast<uint8_t>(*addr & ByteMask);
            value.valueType = static_cast<uint8_t>(*size);
            // Missing decimals mean a whole number.
            value.decimals =
                static_cast<uint8_t>(descjson::intOr(element, "decimals", 0) & ByteMask);
            descjson::copyCode(value.label, label->c_str(), ServoTelemetryItem::LabelLength);
            descjson::copyCode(value.unit, unit->c_str(), ServoTelemetryItem::UnitLength);
            add(value);
        }
        return true;
    }

    // Keeps the list unique by device, pin and addr.
    void add(const ServoTelemetryItem& record)
    {
        if (!decoder_.sensors_)
            decoder_.sensors_ = std::make_unique<SensorList>();
        // The lookup uses the decoder's current device and pin, which are also those of the
        // record. The first record at an offset wins, so loading again does not replace an entry
        // or the values it has received.
        if (!decoder_.holdsRecord(record.valueOffset))
            decoder_.sensors_->append(DecodedSensor(record));
    }

    // Not owned; the decoder creates this object on its stack for the length of one parse.
    TelemetryDecoder& decoder_;
};

int TelemetryDecoder::loadDescriptions()
{
    // The parse runs to its end inside this call, so a local object can serve as callback target.
    TelemetrySections sections(*this);
    JsonDoc doc;
    const int result = jsonParseFile(doc, DescriptionPath, TelemetrySections::onValue, &sections);
    if (result != JsonDoc::ResultOk) {
        qDebug("%s not read (line %d)", DescriptionPath, static_cast<int>(doc.line()));
        // A file that cannot be parsed and a section that is rejected give the caller the same
        // code; the log shows the line reached.
        return ResultConfigOpenFailed;
    }
    return 0;
}
