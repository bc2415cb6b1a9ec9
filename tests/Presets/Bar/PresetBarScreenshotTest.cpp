/*
 * Renders the bar, its menu and its dialogs as they lie on screen into PNG files, and counts
 * pixels of expected colours in them. screenshotOf takes the union of the components' screen
 * bounds, pads it by 20 pixels on every side and draws each component's snapshot at its place in
 * that union. save overwrites a file in the screenshot folder. Each test puts the model and the
 * bar into a state, takes the picture, then checks that colours standing for visible elements
 * occur.
 */
#include "Presets/Bar/PresetBarTestSupport.h"

// Pictures of the bar as a user sees it, kept in the temporary folder's "parlotta-screenshots" for people to
// look at, with checks of what must be visible in them.
namespace
{
using Zone = PresetBarZone;

// Called for every save; createDirectory also succeeds when the folder already exists.
juce::File screenshotFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("parlotta-screenshots");
    folder.createDirectory();
    return folder;
}

// The components as they lie on the screen, drawn into one picture over a mid grey.
juce::Image screenshotOf (std::initializer_list<juce::Component*> components)
{
    // Starts from the first component's bounds and grows to cover each later one, so the picture
    // spans all of them.
    juce::Rectangle<int> area;
    for (auto* component : components)
        area = area.isEmpty() ? component->getScreenBounds() : area.getUnion (component->getScreenBounds());

    // Adding 40 to each dimension gives a 20-pixel grey border on every side.
    juce::Image picture (juce::Image::RGB, area.getWidth() + 40, area.getHeight() + 40, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colour (0xff505050));

    for (auto* component : components)
    {
        // Subtracting the area's corner and adding the border keeps the components' relative
        // placement; a menu 30 pixels below the bar appears 30 pixels below it in the picture.
        const auto position = component->getScreenPosition() - area.getPosition() + juce::Point<int> (20, 20);
        g.drawImageAt (component->createComponentSnapshot (component->getLocalBounds()), position.x, position.y);
    }

    return picture;
}

void save (const juce::Image& picture, const juce::String& name)
{
    const auto file = screenshotFolder().getChildFile (name);
    // FileOutputStream appends to an existing file, so the old picture is deleted first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}

// Matches the colour exactly, alpha included, so antialiased edges do not count and only solid
// areas of the colour do.
int pixelsOfColour (const juce::Image& picture, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            count += picture.getPixelAt (x, y) == colour ? 1 : 0;
    return count;
}

using PresetBarScreenshotTest = PresetBarTest;

// Runs at the full and the half size and puts the width into the file name to keep them apart.
// Clicking slot A and hovering SAVE AS makes the picture show an active slot and a hovered button.
TEST_F (PresetBarScreenshotTest, ALongModifiedNameWithASlotActiveAndAButtonHovered)
{
    ASSERT_TRUE (manager->saveAsNewPreset ("An Extremely Long Preset Name That Does Not Fit Into The Box Of The Bar"));
    setPlain ("decay", 2.0f);
    // Lets the decay change reach the manager before isCurrentPresetModified is asserted.
    letParameterTreesCatchUp();
    ASSERT_TRUE (manager->isCurrentPresetModified());

    for (const auto& [width, height] : { std::pair { 1968, 45 }, std::pair { 984, 22 } })
    {
        auto& presetBar = makeBar (width, height);
        click (Zone::snapshotA);
        presetBar.mouseMove (mouseEventAt (presetBar, centreOf (Zone::saveAs)));
        runMessageLoop();

        const auto picture = screenshotOf ({ &presetBar });
        save (picture, "preset-bar-" + juce::String (width) + ".png");
        EXPECT_GT (pixelsOfColour (picture, juce::Colour (accent)), 0) << "the modified dot";
    }
}

// After the current user preset was deleted: the settings stay, the bar says there is no preset and marks them
// unsaved, and COPY and DELETE, which have nothing to act on, are dimmed.
TEST_F (PresetBarScreenshotTest, NoPresetWithTheButtonsThatCannotActDimmed)
{
    ASSERT_TRUE (manager->saveAsNewPreset ("Gone Soon"));
    // Deleting the current user preset leaves no preset current, which is the state this picture
    // shows.
    ASSERT_TRUE (manager->deleteUserPreset (manager->getCurrentPresetIndex()));
    auto& presetBar = makeBar (1968, 45);
    runMessageLoop();

    const auto picture = screenshotOf ({ &presetBar });
    save (picture, "preset-bar-no-preset.png");
    // Exactly COPY and DELETE are disabled, in that order.
    EXPECT_EQ (presetBar.view().disabledZones, (std::vector<Zone> { Zone::copy, Zone::deletePreset }));
    EXPECT_GT (pixelsOfColour (picture, juce::Colour (0xff3c3c3c)), 0) << "dimmed captions";
    EXPECT_GT (pixelsOfColour (picture, juce::Colour (0xff8a8a8a)), 0) << "\"No preset\"";
    EXPECT_GT (pixelsOfColour (picture, juce::Colour (accent)), 0) << "the modified dot";
}

// Three Down presses highlight an item, so the accent shows in the menu's snapshot. Escape at the
// end closes the menu, so it does not stay modal after the test.
TEST_F (PresetBarScreenshotTest, TheMenuOpen)
{
    ASSERT_TRUE (manager->saveAsNewPreset ("My Plate"));
    manager->loadPreset (3);
    auto& presetBar = makeBar (1968, 45);

    clickAndWait (Zone::presetName);
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    for (int i = 0; i < 3; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    runMessageLoop (200);

    const auto picture = screenshotOf ({ &presetBar, menu });
    save (picture, "preset-bar-menu.png");
    const auto menuPicture = menu->createComponentSnapshot (menu->getLocalBounds());
    // More than half of the menu's pixels must be its background colour.
    EXPECT_GT (pixelsOfColour (menuPicture, juce::Colour (0xff0e0e0e)),
               menuPicture.getWidth() * menuPicture.getHeight() / 2);
    EXPECT_GT (pixelsOfColour (menuPicture, juce::Colour (0xff1a1a1a)), 0) << "section headers";
    EXPECT_GT (pixelsOfColour (menuPicture, juce::Colour (accent)), 0) << "the highlighted item";

    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoop();
}

TEST_F (PresetBarScreenshotTest, TheNameDialogOpen)
{
    manager->loadPreset (7);
    auto& presetBar = makeBar (1968, 45);

    clickAndWait (Zone::copy);
    auto* dialog = dialogTitled ("Copy Preset");
    ASSERT_NE (dialog, nullptr);
    runMessageLoop (200);

    save (screenshotOf ({ &presetBar, dialog }), "preset-bar-dialog.png");
    const auto dialogPicture = dialog->createComponentSnapshot (dialog->getLocalBounds());
    EXPECT_GT (pixelsOfColour (dialogPicture, juce::Colours::black),
               dialogPicture.getWidth() * dialogPicture.getHeight() / 2);

    // Closes the dialog so nothing stays modal after the test.
    pressEscapeAndWait (*dialog);
}
} // namespace
