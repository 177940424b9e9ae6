// The entry point of a library's link check: the program only has to link.
int main() { return 0; }
