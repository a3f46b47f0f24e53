#pragma once

#include "support/TempWorkDir.h"

#include <QObject>
#include <QString>

#include <initializer_list>
#include <string>

struct lua_State;

// Collects the text queued for the desktop log console.
class LogCollector : public QObject
{
    Q_OBJECT
public:
    std::string text;
public Q_SLOTS:
    void appendLog(const QString& line) { text += line.toStdString(); }
};

// A Lua state as the firmware runs it, in a temporary working folder on a
// fresh firmware heap, with the desktop log captured. Closing the state in
// TearDown must give back every byte of the heap.
class LuaTestHost : public TempWorkDir
{
protected:
    void SetUp() override;
    void TearDown() override;

    lua_State* L() const;
    // Runs a chunk under a recovery point with a protected call; answers
    // "" or the error message. The chunk's results are dropped.
    std::string run(const std::string& chunk);
    // Runs a chunk that returns one value and answers it as text
    // (tostring), or "error: <message>".
    std::string eval(const std::string& chunk);
    // Expects each chunk's eval result.
    struct ChunkResult
    {
        const char* chunk;
        const char* result;
    };
    void expectResults(std::initializer_list<ChunkResult> cases);
    // The precompiled chunk of a source text, as string.dump makes it.
    std::string dumpChunk(const std::string& source);
    // Desktop log text queued so far.
    std::string desktopLog();
    // Lines of the console ring, oldest first, joined by '|'.
    std::string ringText();

    LogCollector log;
    // TearDown compares the heap with its use before the state was made;
    // tests that also start fonts on the heap turn this off.
    bool checkHeapReturned = true;
};
