#pragma once

#include "devices/bus/GameController.h"
#include "host/SDLJoystick.h"

#include <QElapsedTimer>

// The device bus's game controller over SDL. While no controller is in use
// the bus asks for the list on every tick; SDL is searched again only every
// SDLJoystick::RescanMs, the ticks between get an empty list.
class SdlGameController : public GameController
{
public:
    bool isActive() const override { return joystick_.hasController(); }
    QList<GameControllerInfo> scan() override;
    void select(const QString& id) override { joystick_.setJoystick(id); }
    void processEvents() override { joystick_.processEvent(); }
    int currentAxes(int16_t* values, int maxCount) const override;

    // The factory the program installs for the bus.
    static GameController* create() { return new SdlGameController; }

private:
    SDLJoystick joystick_;
    QElapsedTimer rescan_;
};
