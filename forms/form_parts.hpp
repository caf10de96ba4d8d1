// The form service as the parts it is made of: the screen stack, the key reader, the tones, the
// help lookup, the boxes and field entry. Each part owns its state; this only wires them.
#pragma once

#include "forms/boxes.hpp"
#include "forms/field_entry.hpp"
#include "forms/form_service.hpp"
#include "forms/help_lookup.hpp"
#include "forms/key_reader.hpp"
#include "forms/screen_stack.hpp"
#include "forms/tones.hpp"

namespace forms {

struct FormService::Parts final : KeyReader::Interruptions {
  Parts(platform::Machine& machine, const values::NationalSettings& settings,
        const FormOptions& options)
      : screens(machine.display, machine.memory, settings),
        tones(machine.display, machine.speaker),
        keys(machine.display, machine.keyboard, tones, *this),
        help(machine.files, machine.environment, settings, options.help_directories),
        boxes(screens, keys, tones, help, machine.display, machine.process, options.version_text),
        fields(screens, keys, tones, boxes, machine.display, settings) {}

  void stop_for_break() override { boxes.stop_box_for_break(); }
  void help_key(bool in_stop_box) override {
    boxes.show_help(in_stop_box ? std::string() : help.topic_in_force(screens.help_topic()));
  }

  ScreenStack screens;
  Tones tones;
  KeyReader keys;
  HelpLookup help;
  Boxes boxes;
  FieldEntry fields;
};

}  // namespace forms
