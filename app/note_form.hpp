// GET_NOTE, the note form "ENTRE UNA NOTA": date as mm/dd, kind, note and comment of one entry.
#pragma once

#include "forms/form_service.hpp"
#include "store/note_rec.hpp"

namespace app {

// Edits a copy of the list buffer in the note form. Completing the form (Ctrl-Enter on its
// prompt) writes the copy back, with NOTE_DATE the next day of the month and day typed on or
// after today and NOTE_DAY its short text; abandoning it (Ctrl-Esc on the prompt) leaves the list
// buffer exactly as it was. Esc and Ctrl-Enter must be alert keys while it runs.
void GET_NOTE(forms::FormService& forms, store::NOTE_REC& list_buffer);

}  // namespace app
