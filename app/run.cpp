// The application's entry: national settings, the form service, then AGENDOR9; and the run's
// lock on the notes, taken before it.
#include "app/run.hpp"

#include "app/agendor9.hpp"
#include "values/national.hpp"

namespace app {

int run(platform::Machine& machine, const forms::FormOptions& options, std::string_view unlocked) {
  const values::NationalSettings settings = values::load_national_settings(machine);
  forms::FormService forms(machine, settings, options);
  AGENDOR9(forms, unlocked);
  return 0;
}

store::RunLock lock_notes(platform::FileSystem& files) {
  store::RunLock lock = store::lock_notes(files);
  if (!lock.busy.empty()) lock.busy = "agendor9: " + lock.busy + "\n";
  return lock;
}

}  // namespace app
