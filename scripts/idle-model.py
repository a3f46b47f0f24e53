#!/usr/bin/env python3
"""Writes a copy of a model file that runs one Lua application and shows its
first telemetry window on the home screen of every flight mode:
    idle-model.py SOURCE TARGET APP_FILE_NAME
"""
import json
import sys

CRC_POLYNOMIAL = 0x8408
LUA_WINDOW = 4


def app_id(name):
    """The application's id: the reflected CRC-16 of its file name, from 0."""
    crc = 0
    for byte in name.encode():
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ CRC_POLYNOMIAL if crc & 1 else crc >> 1
    return crc


def main():
    source, target, app = sys.argv[1:4]
    with open(source, encoding="utf-8") as file:
        model = json.load(file)
    ident = app_id(app)
    model["Lua"] = [{"Type": "Lua-Props", "appID": ident, "data": []}]
    shown = [item for item in model["Displayed-Telemetry"] if item["Item-Type"] != LUA_WINDOW]
    for mode in range(len(model["Flight-Modes"]["Data"])):
        shown.append({"Type": "Telemetry", "Flight-Mode": mode, "Item-Type": LUA_WINDOW,
                      "ID": ident, "Param": 1, "DblSize": 1})
    model["Displayed-Telemetry"] = shown
    with open(target, "w", encoding="utf-8") as file:
        # The firmware keeps "\u" escapes as written: texts stay UTF-8.
        json.dump(model, file, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    main()
