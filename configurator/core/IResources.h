#pragma once

// A window or page that takes its captions, tooltips and messages from the language library.
class IResources
{
public:
    virtual ~IResources() = default;
    // (Re)loads every text through the text lookup. Pages call it from their constructor,
    // windows when they load.
    virtual void initLabels() = 0;
};
