#pragma once

#include <juce_core/juce_core.h>

// A state blob as the plug-in writes it ("VC2!", the text's length as 32-bit little-endian, the text, a zero
// byte) around any text, damaged or hostile ones included.
inline juce::MemoryBlock blobFromText (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    const auto utf8 = xmlText.toUTF8();
    out.writeInt ((int) utf8.sizeInBytes() - 1);
    out.write (utf8.getAddress(), utf8.sizeInBytes() - 1);
    out.writeByte (0);
    out.flush();
    return blob;
}
