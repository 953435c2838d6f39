// The sample graphs of the interop test. The test builds the very same graphs in C++
// (tests/interop/Samples.cpp); keep the two in step.
using System;
using System.Collections.Generic;

public static class Samples {
  const long T0 = 638400000000000000L;

  public const string Nickname = "Jun \"Ace\" \u00d8deg\u00e5rd \u2606";
  public const string NameTag = "\"Lucky\" \u00dcn\u00efcode \u2606 \u540d\u524d \U0001F3AF";

  public static object Of(string kind) {
    switch (kind) {
      case "data": return Profile();
      case "gamestate": return GameState();
      case "lots": return Lots();
      case "prices": return Prices();
      case "text": return "[{\"nickname\":\"bot_Papa\",\"note\":\"\u00dcn\u00ef \u2606\"}]";
    }
    throw new ArgumentException("unknown kind " + kind);
  }

  static Item MakeItem(int id, params object[] stats) {
    var item = new Item { id = id };
    for (int i = 0; i < stats.Length; i += 2)
      item.itemStats.Add(new ItemStats { statOption = (StatOptions)stats[i], statCapacity = (string)stats[i + 1] });
    return item;
  }

  static DateTime Local(long ticks) { return new DateTime(ticks, DateTimeKind.Local); }

  public static Data Profile() {
    var d = new Data {
      nickname = Nickname, avatarID = 7, dollars = 1234.5f, rank = new[] { 3120, 17 }, skillXP = -250,
      competitiveWins = 12, lastOnline = Local(T0)
    };
    d.items.Add(MakeItem(101, StatOptions.Condition, "Factory New", StatOptions.Wear, "0.01234567890123:145",
                         StatOptions.StatTrak, "42", StatOptions.Sticker, "501", StatOptions.Sticker, "501",
                         StatOptions.Sticker, "502", StatOptions.Nametag, NameTag, StatOptions.isNew, null));
    d.items.Add(MakeItem(202, StatOptions.Souvenir, null, StatOptions.Condition, "Minimal Wear", StatOptions.Wear,
                         "0.08000000000000:3", StatOptions.isNew, "Operation Drop"));
    d.items.Add(MakeItem(303));
    d.items.Add(MakeItem(404, StatOptions.OperationCoin, "Gold:7:05 March 2024", StatOptions.ServiceMedal,
                         "2:11 July 2025", StatOptions.Equipped, "CT:T"));
    for (int i = 0; i < 60; ++i) {
      var item = MakeItem(1000 + i);
      if (i % 3 == 0) {
        item.itemStats.Add(new ItemStats { statOption = StatOptions.Condition, statCapacity = "Field Tested" });
        item.itemStats.Add(new ItemStats { statOption = StatOptions.Wear,
                                           statCapacity = "0." + i.ToString("D14") + ":" + (i * 7 % 361) });
      }
      if (i % 4 == 0) item.itemStats.Add(new ItemStats { statOption = StatOptions.StatTrak, statCapacity = i.ToString() });
      if (i % 5 == 0)
        item.itemStats.Add(new ItemStats { statOption = StatOptions.Sticker, statCapacity = (500 + i % 10).ToString() });
      if (i % 6 == 0) item.itemStats.Add(new ItemStats { statOption = StatOptions.isNew, statCapacity = null });
      d.items.Add(item);
    }
    d.operation.completedMissions = 4;
    d.operation.activated = true;
    d.operation.missionsList.Add(new Mission {
      missionType = MissionType.Kills, objective = new[] { 3, 10 }, description = "Karst AR:Deathmatch",
      reward = MakeItem(2001, StatOptions.Condition, "Well Worn", StatOptions.Wear, "0.41000000000000:90")
    });
    d.operation.missionsList.Add(new Mission {
      missionType = MissionType.Crash, objective = new[] { 1, 5 }, description = "Play", reward = MakeItem(2002)
    });
    d.operation.missionsList.Add(new Mission {
      missionType = MissionType.TradeUp, objective = new[] { 2, 2 }, description = "TradeUp", reward = null,
      isCompleted = true
    });
    return d;
  }

  static HistoryPlayer Player(string nickname, int side, int kills, int deaths, int score) {
    return new HistoryPlayer { nickname = nickname, side = side, stats = new[] { kills, deaths, score } };
  }

  public static GameStateData GameState() {
    var g = new GameStateData { soundVolume = 0.75f };
    g.currentMatch.teams[0] = new TeamCard { teamName = "Falcons", winningChance = 60, multiplier = 1.3333334f, score = 5 };
    g.currentMatch.teams[1] = new TeamCard { teamName = "Ravens", winningChance = 40, multiplier = 1.75f, score = 3 };
    var bet1 = new MatchBets { nickName = "bot_Kilo", team = "Falcons" };
    bet1.bet.Add(MakeItem(3001, StatOptions.Condition, "Battle Scarred"));
    bet1.bet.Add(MakeItem(3002));
    var bet2 = new MatchBets { nickName = Nickname, team = "Ravens" };
    bet2.bet.Add(MakeItem(3003, StatOptions.StatTrak, "0"));
    g.currentMatch.betsList.Add(bet1);
    g.currentMatch.betsList.Add(bet2);
    g.currentMatch.startingTime = Local(T0 + 123456789);
    g.currentMatch.isStarted = true;
    g.ongoingOperation = new OperationTempData { Name = "Nightglass", startingDate = Local(T0 - 1000000000000L) };
    g.rewards.rewardTime[0] = Local(T0 + 1000000000000L);
    g.rewards.rewardTime[1] = DateTime.MinValue;
    g.rewards.reward[0] = MakeItem(4001, StatOptions.isNew, null);
    g.rewards.reward[1] = null;
    g.casesID = new[] { 11, 12 };
    g.lastCaseUpdate = Local(T0 + 2000000000000L);
    var lottery0 = new Lottery {
      id = 0, lotteryItem = MakeItem(5001, StatOptions.Condition, "Factory New", StatOptions.Wear, "0.00100000000000:1"),
      maxTickets = 50
    };
    var t1 = new Ticket { nickname = "bot_Lima" };
    t1.ids.Add(new[] { 1, 10 });
    t1.ids.Add(new[] { 20, 25 });
    var t2 = new Ticket { nickname = Nickname };
    t2.ids.Add(new[] { 11, 19 });
    lottery0.players.Add(t1);
    lottery0.players.Add(t2);
    g.lotteryList.Add(lottery0);
    g.lotteryList.Add(new Lottery { id = 1, lotteryItem = MakeItem(5002), maxTickets = 490 });
    g.lotteryTime = Local(T0 + 3000000000000L);
    var h1 = new MatchHistory {
      result = 0, mapName = "Harbor", score = new[] { 8, 5 }, startTime = Local(T0 + 4000000000000L),
      endTime = Local(T0 + 4009000000000L)
    };
    h1.players.Add(Player(Nickname, 0, 20, 11, 45));
    h1.players.Add(Player("bot_Mike", 1, 9, 18, 20));
    h1.players.Add(Player("bot_Nova", 0, 15, 12, 33));
    var h2 = new MatchHistory {
      result = 2, mapName = "Quarry", score = new[] { 3, 4 }, startTime = Local(T0 + 5000000000000L),
      endTime = Local(T0 + 5001000000000L)
    };
    h2.players.Add(Player(Nickname, 1, 2, 3, 5));
    g.matchesHistory.Add(h1);
    g.matchesHistory.Add(h2);
    return g;
  }

  public static List<ItemLot> Lots() {
    return new List<ItemLot> {
      new ItemLot { sellingItem = MakeItem(6001, StatOptions.Condition, "Field Tested"), Price = 12.5f, Seller = "bot_Oscar" },
      new ItemLot { sellingItem = MakeItem(6002, StatOptions.StatTrak, "3"), Price = 0.03f, Seller = Nickname },
    };
  }

  public static List<PriceLastBuy> Prices() {
    var p1 = new PriceLastBuy { item = MakeItem(7001, StatOptions.StatTrak, null, StatOptions.Condition, "Minimal Wear") };
    p1.prices.Add(1.5f);
    p1.prices.Add(2.25f);
    p1.prices.Add(3f);
    return new List<PriceLastBuy> { p1, new PriceLastBuy { item = MakeItem(7002) } };
  }
}
