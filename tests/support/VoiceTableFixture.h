#pragma once

#include <string>

// A numbers.jsn of an example language for the announcer tests: the pattern
// M4321D21, a zero, one range per number 1..19, the tens 20..90, the
// hundreds ("H") and thousands ("T") said with the one-digit files, every
// range of gender "111"; unit "m" (0..99999, meters.wav); label "Voltage"
// (volt.wav); marks minus.wav, point.wav, silence pause.wav, thousand.wav
// and hundred.wav.
inline std::string exampleNumbersJsn()
{
    std::string text = R"([{"Type":0,"Minus-Mark":"minus.wav","Decimal-Mark":"point.wav",)"
                       R"("Silence":"pause.wav","Groups":"M4321D21","T":"thousand.wav",)"
                       R"("H":"hundred.wav"},)"
                       "\n";
    const auto range = [&text](int from, int to, int minus, int file, const char* opt) {
        text += "{\"Type\":1,\"From\":" + std::to_string(from) + ",\"To\":" + std::to_string(to) +
                ",\"Minus\":" + std::to_string(minus) + ",\"File\":\"" + std::to_string(file) +
                ".wav\",\"Gender\":\"111\",\"Opt\":\"" + opt + "\"},\n";
    };
    range(0, 0, 0, 0, "");
    for (int n = 1; n <= 19; ++n) {
        range(n, n, n, n, "");
    }
    for (int tens = 20; tens <= 90; tens += 10) {
        range(tens, tens + 9, tens, tens, "");
    }
    for (int digit = 1; digit <= 9; ++digit) {
        range(digit * 100, digit * 100 + 99, digit * 100, digit, "H");
        range(digit * 1000, digit * 1000 + 999, digit * 1000, digit, "T");
    }
    text += R"({"Type":3,"From":0,"To":99999,"Unit":"m","File":"meters.wav","Gender":"111"},)"
            R"({"Type":2,"Label":"Voltage","File":"volt.wav"}])";
    return text;
}
