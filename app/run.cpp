// The application's entry: national settings, the form service, then AGENDOR9; and the run's
// lock on the notes, taken before it.
#include "app/run.hpp"

#include "app/agendor9.hpp"
#include "store/run_lock.hpp"
#include "values/national.hpp"

namespace app {

int run(platform::Machine& machine, const forms::FormOptions& options) {
  const values::NationalSettings settings = values::load_national_settings(machine);
  forms::FormService forms(machine, settings, options);
  AGENDOR9(forms);
  return 0;
}

std::string lock_notes(platform::FileSystem& files) {
  const std::string busy = store::lock_notes(files);
  return busy.empty() ? busy : "agendor9: " + busy + "\n";
}

}  // namespace app
