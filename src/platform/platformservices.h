// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Prompts;
class Shell;
class SoundPlayer;

// The desktop services the main window reaches; tests hand in scripted ones.
struct PlatformServices {
    Prompts *prompts = nullptr;
    Shell *shell = nullptr;
    SoundPlayer *sound = nullptr;
};
