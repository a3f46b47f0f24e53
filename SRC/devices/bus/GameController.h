#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// One game controller the system lists: its name and the identifier that
// selects it.
struct GameControllerInfo
{
    QString name;
    QString id;
};

// The game-controller reader the device bus polls on the firmware thread;
// its axes become the channel values of the bus frame. The desktop side
// provides the implementation through setGameControllerFactory().
class GameController
{
public:
    virtual ~GameController() = default;

    // Whether a controller is selected and open.
    virtual bool isActive() const = 0;
    // Lists the attached controllers in the system's order.
    virtual QList<GameControllerInfo> scan() = 0;
    // Selects the listed controller with this identifier.
    virtual void select(const QString& id) = 0;
    // Polls the selected controller and updates its axis values.
    virtual void processEvents() = 0;
    // Copies up to maxCount axis values (-32768..32767) in ascending axis
    // order and returns how many were copied.
    virtual int currentAxes(int16_t* values, int maxCount) const = 0;
};

// Creates the reader for a new link driver (null: the bus runs without a
// controller). Installed once by the program before the firmware starts.
using GameControllerFactory = GameController* (*)();
void setGameControllerFactory(GameControllerFactory factory);
GameController* createGameController();
