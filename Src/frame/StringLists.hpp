#pragma once
#include <cstdint>

// The string lists that more than one part of the add-on reads.

// The add-on's name and its description with the version.
constexpr std::int16_t DescriptionStringListId = 32542;
// Every alert's titles, messages and button texts.
constexpr std::int32_t AlertStringListId = 32550;
// The prompts of the main palette and the info palette, and notices shown with them.
constexpr std::int32_t PromptStringListId = 32560;
// Titles and file types of the file and folder dialogs, and the import palette's column headers.
constexpr std::int32_t DialogStringListId = 32580;
