#pragma once
// What a plug-in library and the program would exchange: the plug-in's
// description and its entry for a found offer, and the offer handed to it.

#include <QString>

#include <memory>

class IQORItem {
public:
    virtual ~IQORItem() = default;
    virtual int GetMarketplace() const = 0;
    virtual double GetTime() const = 0;
    virtual QString GetCarLabel() const = 0;
    virtual QString GetURL() const = 0;
    virtual double GetPrice() const = 0;
    virtual QString GetPhone() const = 0;
};

class IQORPlugin {
public:
    virtual ~IQORPlugin() = default;
    virtual QString GetName() const = 0;
    virtual QString GetAuthor() const = 0;
    virtual QString GetComment() const = 0;
    virtual int GetVersion() const = 0;
    virtual void Execute(std::shared_ptr<IQORItem> AItem) = 0;
};

// The entry function a plug-in library would export.
using TProcInitPlg = std::shared_ptr<IQORPlugin> (*)();
