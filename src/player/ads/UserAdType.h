#pragma once

/// The ids of the places where adverts are shown. They are shared with the server and travel as plain numbers.
namespace tillwave::UserAdType
{

enum : int
{
    NONE = 0,
    AD_HR_EMPLOYEE = 1,
    AD_HR_CAPACITY = 2,
    AD_HR_SPEED = 3,
    AD_PLAYER_CAPACITY = 4,
    AD_PLAYER_SPEED = 5,
    AD_BOOST_CLEANER = 6,
    AD_BOOST_SPEED = 7,
    AD_BOOST_MONEY = 8,
    AD_INTERSTITIAL = 9,
    AD_BANNER = 10,
    AD_SKIN = 11,
    AD_COPTER = 12,
    AD_CASHIER = 13,
    AD_VIP = 14,
    AD_VIP_CONSUMER = 15,
    AD_BOOST_PREMIUM_VISITOR = 15,
    AD_PASSIVE_INCOME = 16,
    AD_DOUBLE_PASSIVE_INCOME = 17,
    AD_BANK_MONEY = 18,
    AD_BOOST_PLUMBER = 19,
    AD_BOOST_ROBOT = 20,
    AD_BOOST_SNACK_EMPLOYEE = 21,
    AD_BOOST_CLIMATE_EMPLOYEE = 22,
    AD_UNIVERSAL_SERVER_POINT = 999
};

}
