// fontconfig 2.14 keeps part of its parsed configuration where LeakSanitizer cannot see it
// (the same list the GL suites use carries this line too).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
