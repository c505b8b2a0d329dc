/*
 * Builds made-up library entries in memory for the list benchmarks by drawing names and title
 * words from fixed tables with one seeded generator, so changing a table or the order of draws
 * changes the entries that follow.
 */
#pragma once

#include <random>
#include <string>
#include <vector>

#include "library/lists/LocalList.h"

// The sample library of the list benchmarks: the same entries for every run (a fixed seed).

namespace bench {

// Common surnames, given-name characters and words of song titles.
inline const std::u16string kSurnames =
    u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任"
    u"沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔"
    u"向汤常温康施文牛樊葛邢安齐易乔伍庞颜倪庄聂章鲁岳翟殷詹申欧耿关兰焦俞左柳甘祝包宁尚符舒阮柯纪梅童凌毕";
// Indexed by char16_t, so each character must fit one UTF-16 unit; 磊 stands twice and is drawn
// twice as often.
inline const std::u16string kGiven =
    u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉萍红娥玲芬燕彬鹏辉斌宇浩凯健俊帆帅旭宁龙林欣怡佳"
    u"雨晨阳子轩涵琪瑶博文思雪梦雅婷嘉琳晓丹飞鑫磊波亮成康星光天宏志海山峰云松川";
inline const std::vector<std::u16string> kWords = {
    u"晴天",         u"七里香", u"稻香",     u"青花瓷",     u"夜曲",     u"童话",     u"后来",     u"十年",
    u"小幸运",       u"月光",   u"告白",     u"气球",       u"彩虹",     u"借口",     u"安静",     u"简单爱",
    u"星晴",         u"暗号",   u"花海",     u"听妈妈的话", u"蒲公英",   u"约定",     u"红豆",     u"传奇",
    u"匆匆",         u"那些年", u"平凡之路", u"夜空",       u"海阔天空", u"光辉岁月", u"遥远的她", u"朋友",
    u"当爱已成往事", u"甜蜜蜜", u"小城故事", u"在水一方",   u"千千阙歌", u"飘雪",     u"追梦人",   u"恋曲",
    u"Love Song",    u"Summer", u"Rain",     u"Moonlight",  u"Blue",     u"Tonight",  u"Dream",    u"Home",
    u"Forever",      u"Hello",
};

// `count` entries with Chinese (and some Latin) titles "artist - title"; every 500th is by 周杰伦.
inline std::vector<LocalTrack> MakeBenchEntries(int count) {
    // The standard fixes this engine's output, and plain % keeps the picks independent of the
    // library's distributions.
    std::mt19937 random(17);
    std::vector<LocalTrack> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        LocalTrack track;
        std::u16string artist;
        // Indices 7, 507, 1007 and so on: 200 of 100,000 entries. This branch draws no random
        // numbers.
        if (i % 500 == 7) {
            artist = u"周杰伦";
        } else {
            artist += kSurnames[random() % kSurnames.size()];
            artist += kGiven[random() % kGiven.size()];
            // An odd draw adds a second given-name character, so entries use differing numbers of
            // draws.
            if (random() % 2) artist += kGiven[random() % kGiven.size()];
        }
        std::u16string title = kWords[random() % kWords.size()];
        // About a third get a second word, which may repeat the first.
        if (random() % 3 == 0) title += u" " + kWords[random() % kWords.size()];
        track.tags.title = artist + u" - " + title;
        track.tags.artist = artist;
        std::string number = std::to_string(i);
        // The index keeps paths distinct where titles coincide; its ASCII digits widen directly to
        // UTF-16.
        track.fileName = u"/music/library/" + std::u16string(number.begin(), number.end()) + u".flac";
        entries.push_back(std::move(track));
    }
    return entries;
}

}  // namespace bench
