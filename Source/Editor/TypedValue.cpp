/*
 * Turns typed text into a parameter's normalised value. The unit is stripped, the rest must pass a
 * strict decimal grammar, and the number is then matched to a choice or clamped into the
 * parameter's range.
 */
#include "Editor/TypedValue.h"

#include "Editor/ParameterUnits.h"

#include <cmath>

namespace
{
// A whole text that is a decimal number, optionally signed, with an optional fraction and exponent.
std::optional<double> readNumber (juce::String text)
{
    // A comma stands for the point only when the text has no point, so "1,5" reads as 1.5 but
    // "1,000.5" stops at the comma and fails.
    if (! text.containsChar ('.'))
        text = text.replaceCharacter (',', '.');

    const auto* p = text.toRawUTF8();
    const auto digits = [&p]
    {
        int count = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            ++count;

        return count;
    };

    if (*p == '+' || *p == '-')
        ++p;

    auto mantissaDigits = digits();

    if (*p == '.')
    {
        ++p;
        mantissaDigits += digits();
    }

    if (mantissaDigits == 0)
        return std::nullopt;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (digits() == 0)
            return std::nullopt;
    }

    if (*p != 0)
        return std::nullopt;

    const auto value = text.getDoubleValue();
    // The grammar admits huge exponents such as "1e999", which convert to infinity and are refused
    // here.
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}
} // namespace

std::optional<float> readTypedValue (const juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    auto text = typed.trim();

    if (const auto unit = unitOf (parameter); unit.isNotEmpty() && text.endsWithIgnoreCase (unit))
        text = text.dropLastCharacters (unit.length()).trimEnd();

    const auto number = readNumber (text);

    if (! number.has_value())
        return std::nullopt;

    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        // Choices compare as numbers, so typing "-10.0" finds the choice "-10"; a choice whose
        // text is not a number never matches.
        for (int index = 0; index < choice->choices.size(); ++index)
            if (readNumber (choice->choices[index]) == number)
                return choice->convertTo0to1 ((float) index);

        return std::nullopt;
    }

    const auto& range = parameter.getNormalisableRange();
    return parameter.convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, *number));
}
