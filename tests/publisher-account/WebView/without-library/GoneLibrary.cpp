// A library the test program below needs and never finds: it is built into a
// folder of its own that no search path names.
extern "C" int marmotGoneLibraryValue()
{
    return 0;
}
