#pragma once
#include <cstdint>

// The add-on's menus by the ids of their string lists, which are also the ids the host
// hands back in a menu command.
enum MenuId : std::int16_t
{
    MainPaletteMenu = 32500,
    DebugPaletteMenu = 32501,
    CameraControlMenu = 32502,
    Shot3DMenu = 32503,
    MailMenu = 32505,
    ManualMenu = 32506,
    SaveReportMenu = 32507,
    OnlineHelpMenu = 32508,
    RemoteSupportMenu = 32509,
    NavigatorMenu = 32520,
};

// The status-bar prompts registered with each menu.
enum MenuPromptId : std::int16_t
{
    MainPalettePrompts = 32510,
    DebugPalettePrompts = 32511,
    CameraControlPrompts = 32512,
    Shot3DPrompts = 32513,
    MailPrompts = 32515,
    ManualPrompts = 32516,
    SaveReportPrompts = 32517,
    OnlineHelpPrompts = 32518,
    RemoteSupportPrompts = 32519,
    NavigatorPrompts = 32531,
};
