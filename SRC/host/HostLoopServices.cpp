#include "host/HostLoopServices.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {
std::atomic<uint8_t> luaReloadRequested{0};
std::mutex languageMutex;
bool languageRequested = false;
LanguageCode requestedLanguage{};
} // namespace

void requestLuaReload()
{
    luaReloadRequested.store(1, std::memory_order_relaxed);
}

bool HostLoopServices::takeLuaReloadRequest()
{
    return luaReloadRequested.exchange(0, std::memory_order_relaxed) != 0;
}

void requestLanguage(const QByteArray& code)
{
    const std::lock_guard<std::mutex> lock(languageMutex);
    requestedLanguage = LanguageCode{};
    std::memcpy(requestedLanguage.code, code.constData(),
                std::min<size_t>(size_t(code.size()), Locale::CodeMax));
    languageRequested = true;
}

bool HostLoopServices::takeLanguageRequest(LanguageCode& code)
{
    const std::lock_guard<std::mutex> lock(languageMutex);
    if (!languageRequested)
        return false;
    code = requestedLanguage;
    languageRequested = false;
    return true;
}
