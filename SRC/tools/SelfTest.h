#pragma once

// Built-in checks of the firmware's foundation. Each writes its lines to the
// debug log; only the String check decides (it prints whether it passed).
class SelfTest
{
public:
    // Fixed-point and hexadecimal formatting of String.
    static void testString();
    // Vector sort and binary search, and a halving-gap sort of texts.
    static void testVector();
    // The sizes of the firmware's classes and records, then spot checks of
    // the unit converters and the integer sine.
    static void testFormComponents();
};
