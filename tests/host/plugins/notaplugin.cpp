// A shared library with no plug-in metadata at all.
extern "C" int memorantNotAPlugin()
{
    return 1;
}
