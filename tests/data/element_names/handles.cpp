// Compiled by the test command, never linked: a handle built on a name that no element of the
// table has must fail to compile; with NAME_AS_DECLARED the same handle compiles.
#include "forms/screen.hpp"

namespace {

constexpr forms::Element kElements[] = {
    {.kind = forms::Kind::SCREEN_STRING, .width = 11, .name = "TOP_DAY"},
};
#ifdef NAME_AS_DECLARED
constexpr int kTopDay = forms::element_index(kElements, "TOP_DAY");
#else
constexpr int kTopDay = forms::element_index(kElements, "TOP_DYA");
#endif

}  // namespace

int main() {
  return kTopDay;
}
