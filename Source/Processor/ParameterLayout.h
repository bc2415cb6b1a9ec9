#pragma once

#include "Processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The eleven parameters of parameterDefinitions as the framework's parameter objects, in the host's order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
