// The client's entry point: the framework runs the one application object.
int main() { return 0; }
