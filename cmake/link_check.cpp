// Linked with every object of one folder's library and only the folders
// below it: it builds only if nothing in the folder calls upward.
int main() { return 0; }
