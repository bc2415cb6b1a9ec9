// Prints the two drive stages' transfer curves from the signal path's own code: input, tube, solid state.
#include "Dsp/ChainHelpers.h"

#include <cstdio>

int main()
{
    for (int i = -1000; i <= 1000; ++i)
    {
        const float input = static_cast<float> (i) * 0.012f;   // -12 .. 12
        std::printf ("%.5f %.6f %.6f\n", input, TubeDrive::apply (input), SolidStateDrive::apply (input));
    }
}
