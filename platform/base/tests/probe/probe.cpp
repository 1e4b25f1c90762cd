// Loaded by name in the library tests. The counter shows whether a FreeLibrary really
// unloaded the object: a fresh load starts again at zero.
static int g_calls = 0;

extern "C" __attribute__((visibility("default"))) int ProbeAdd(int a, int b) {
  ++g_calls;
  return a + b;
}

extern "C" __attribute__((visibility("default"))) int ProbeCalls() { return g_calls; }
