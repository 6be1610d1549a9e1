#ifndef MEMORANT_MODULEHANDLE_H
#define MEMORANT_MODULEHANDLE_H

class ModuleLoadInterface;

// The host's record of one plug-in window: the root object that created it.
struct ModuleHandle
{
    ModuleLoadInterface *moduleInterface = nullptr;
};

#endif
