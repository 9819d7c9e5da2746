#pragma once
// The main window as start-up builds it, over the data module of the build's
// libraries, without the splash.
#include "datamodule/DataModuleFixture.h"
#include "shell/Main.h"

class ShellFixture : public DataModuleFixture {
protected:
    void TearDown() override
    {
        form.reset();
        DataModuleFixture::TearDown();
    }

    TFormMain& BuildMain()
    {
        Build();
        form = std::make_unique<TFormMain>(*module, false);
        return *form;
    }

    std::unique_ptr<TFormMain> form;
};
