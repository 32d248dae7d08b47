// The demonstration context every scene works on: the console, and one
// DemoState value holding everything start-up resets, so a restart replaces
// it in one assignment and nothing of a previous run survives by accident.
#pragma once

#include <cstdint>
#include <string>

#include "console/core/console.h"
#include "stage/chapter.h"
#include "stage/editor_state.h"
#include "stage/model.h"
#include "stage/scene_state.h"
#include "stage/setup_state.h"

namespace stage {

struct DemoState {
    model::ScheduleModel model;
    EditorState editor;
    SceneState scene;
    SetupState setup;
    std::string pause_key;          // key last taken by a pause check
    Chapter chapter = Chapter::none;  // the chapter the frames shown now belong to
    friend bool operator==(const DemoState&, const DemoState&) = default;
};

struct Demo {
    explicit Demo(console::Console& console_) : con(console_) {}
    console::Console& con;
    DemoState state;
};

}  // namespace stage
