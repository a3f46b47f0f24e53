/*
 * Compares the receiver ids of the system's report with those registered in the model, clears the
 * pending bits that are settled and tells the caller which new ids are waiting. One ReceiverCheck
 * object serves one pass: it first fills empty RC-switch and 900 MHz slots, then, if the model is
 * running, collects new ids and lets the matching steps confirm them. The steps share result_, and
 * a later one may overwrite what an earlier one set, so their order counts. A pass ends by
 * clearing the report's isNew mark.
 */
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"

namespace {

// One pass of the receiver check over the reported ids (p primary, s
// secondary, n 900 MHz) and the model's registered receivers.
class ReceiverCheck
{
public:
    // The settings are copied for the pass; model and report are held by reference because the
    // steps write to both.
    ReceiverCheck(Model& model, const Config& config, ReceiverReport& report)
        : model_(model), report_(report),
          doublePath_((model.modelFlags & Model::FlagDoublePath) != 0),
          wirelessMode_(config.wirelessMode), noBindCheck_(config.noBindCheck != 0)
    {
    }

    // Answers 1 when a new id is waiting, otherwise 0. The id outputs are written only together
    // with their bit in `which`, so a caller must test the bit before reading them. A bit can stay
    // set with an answer of 0, when a later step found the id already registered.
    uint8_t run(uint8_t* which, int32_t* primaryOut, int32_t* secondaryOut)
    {
        *which = 0;
        // Both calls come before the run-state test, so empty slots are filled even while the
        // model is not running.
        takeNewRcSwitch();
        takeNew900Receiver();
        if (model_.runtime.runState != Model::RunRunning)
            return finish(0);

        const int32_t p = report_.primaryId;
        const int32_t s = report_.secondaryId;
        // The pass goes on while at least one of the three pending bits is set. It needs no new id
        // for that, since bindCheck also compares ids from a report seen before.
        if (primaryPending()) {
            if (p != 0 && report_.isNew) {
                *which |= WhichPrimary;
                *primaryOut = p;
                result_ = 1;
            }
        } else if (!secondaryPending() && !rx900Pending()) {
            return finish(0);
        }
        if ((doublePath_ || wirelessMode_ == 2) && s != 0 && report_.isNew && secondaryPending()) {
            *which |= WhichSecondary;
            *secondaryOut = s;
            result_ = 1;
        }
        if (doublePath_)
            matchDoublePath(*which);
        else
            bindCheck(false);
        // Must follow the matching steps: they can reset result_ to 0, and a new 900 MHz id still
        // has to end in 1.
        check900Receiver(which);
        return finish(result_);
    }

private:
    static constexpr uint8_t WhichPrimary = 0x01;
    static constexpr uint8_t WhichSecondary = 0x02;
    static constexpr uint8_t Which900 = 0x04;

    bool primaryPending() const { return model_.globalOption(Model::OptReceiver1Pending); }
    bool secondaryPending() const { return model_.globalOption(Model::OptReceiver2Pending); }
    bool rx900Pending() const { return (model_.receiverFlags & Model::Receiver900Pending) != 0; }
    void clear900Pending() { model_.receiverFlags &= ~Model::Receiver900Pending; }
    void markChanged() { model_.setGlobalOption(Model::OptReceiversChanged, true); }

    // Clears both bits even if only one id was compared, and withdraws a 1 set earlier in the
    // pass.
    void confirmBoth()
    {
        model_.setGlobalOption(Model::OptReceiver1Pending, false);
        model_.setGlobalOption(Model::OptReceiver2Pending, false);
        markChanged();
        result_ = 0;
    }

    // Every return of run passes through here, so a report counts as new for one pass only.
    uint8_t finish(uint8_t result)
    {
        report_.isNew = 0;
        return result;
    }

    void takeNewRcSwitch()
    {
        if (report_.rcSwitchId == 0 || !model_.globalOption(Model::OptRcSwitchPending))
            return;
        // An id already stored is kept; the pending bit is cleared in either case.
        if (model_.rcSwitchId == 0) {
            model_.rcSwitchId = report_.rcSwitchId;
            model_.rcSwitchOption = report_.rcSwitchMode;
        }
        model_.setGlobalOption(Model::OptRcSwitchPending, false);
    }

    void takeNew900Receiver()
    {
        // With an id already registered the bit stays pending, and check900Receiver does the
        // comparing. After a slot is filled here, that later step finds nothing pending.
        if (report_.rx900Id == 0 || !rx900Pending() || model_.receiver900Id != 0)
            return;
        model_.receiver900Id = report_.rx900Id;
        clear900Pending();
        markChanged();
        model_.resetDeviceRegistry();
    }

    // Double path: receivers already registered confirm their pending bits
    // by the path mode; then the bind check decides on the rest.
    void matchDoublePath(uint8_t which)
    {
        const int32_t p = report_.primaryId;
        const int32_t s = report_.secondaryId;
        const int mode = model_.channelOptions & Model::ChannelDoublePathModeMask;
        if (mode == 1 || mode == 2) {
            // The `which` bit is set only for a new report, so this match, unlike bindCheck, does
            // not act on an older one.
            if (p != 0 && p == model_.receiverId1 && (which & WhichPrimary) && primaryPending()) {
                model_.setGlobalOption(Model::OptReceiver1Pending, false);
                markChanged();
                result_ = 0;
            }
            if (s != 0) {
                if (s == model_.receiverId2 && (which & WhichSecondary) && secondaryPending()) {
                    model_.setGlobalOption(Model::OptReceiver2Pending, false);
                    markChanged();
                    result_ = 0;
                }
            } else if (p == model_.receiverId1) {
                result_ = 0;
                bindCheck(false);
                return;
            }
        } else if (model_.receiverId1 == p && s == 0) {
            result_ = 0;
            bindCheck(false);
            return;
        }
        // Past this test p is 0 and s equals the registered second id, which leaves only the
        // secondary comparison to do.
        if (p != 0 || model_.receiverId2 != s) {
            bindCheck(false);
            return;
        }
        result_ = 0;
        if (noBindCheck_)
            bindCheck(true);
    }

    // Confirms both receivers when the reported ones are the registered ones
    // (without the bind check: as the wireless mode requires).
    void bindCheck(bool secondTestOnly)
    {
        const int32_t p = report_.primaryId;
        const int32_t s = report_.secondaryId;
        if (noBindCheck_) {
            // The tests against 0 matter because 0 means no id, and it would otherwise equal an
            // empty slot in the model.
            const bool primaryMatches = !secondTestOnly && p != 0 && p == model_.receiverId1;
            const bool secondaryMatches = s != 0 && s == model_.receiverId2;
            // One matching id is enough here, but the primary bit must still be pending. The 900
            // MHz bit goes too, so check900Receiver then returns at once.
            if ((primaryMatches || secondaryMatches) && primaryPending()) {
                clear900Pending();
                confirmBoth();
            }
            return;
        }
        if (p == 0)
            return;
        // Modes 0 and 1 confirm both receivers on the primary id alone; modes 2 and 3 need both
        // ids to match and both bits pending.
        if (wirelessMode_ == 0 || wirelessMode_ == 1) {
            if (p == model_.receiverId1 && primaryPending())
                confirmBoth();
        } else if (wirelessMode_ == 2 || wirelessMode_ == 3) {
            if (s != 0 && s == model_.receiverId2 && p == model_.receiverId1 && primaryPending() &&
                secondaryPending())
                confirmBoth();
        }
    }

    void check900Receiver(uint8_t* which)
    {
        const int32_t n = report_.rx900Id;
        if (!(model_.receiverFlags & Model::Receiver900Enabled) || n == 0 || !rx900Pending())
            return;
        // A registered id is confirmed even from an older report, while a different one is
        // announced only when new. The caller gets just the bit, as run has no output for this id.
        if (n == model_.receiver900Id) {
            clear900Pending();
            markChanged();
            if (noBindCheck_) {
                model_.setGlobalOption(Model::OptReceiver1Pending, false);
                model_.setGlobalOption(Model::OptReceiver2Pending, false);
                result_ = 0;
            }
        } else if (report_.isNew) {
            *which |= Which900;
            result_ = 1;
        }
    }

    Model& model_;
    ReceiverReport& report_;
    const bool doublePath_;
    const int32_t wirelessMode_;
    const bool noBindCheck_;
    uint8_t result_ = 0;
};

} // namespace

uint8_t Model::checkReceivers(uint8_t* which, int32_t* primaryId, int32_t* secondaryId)
{
    // The check works on the system's own report, so a second call before a fresh report finds
    // isNew at 0 and announces nothing.
    ReceiverCheck check(*this, appConfig(), systemState().receiverReport);
    return check.run(which, primaryId, secondaryId);
}
