// The game's save records as a .NET program declares them: same names, same fields, same order.
// Built into the library "Assembly-CSharp", the name the save files record.
using System;
using System.Collections.Generic;

public enum StatOptions {
  Condition, Wear, StatTrak, Souvenir, Fade, CaseHardened, Web, Doppler, GammaDoppler, Sticker, Equipped, isNew,
  Nametag, OperationCoin, ServiceMedal
}
public enum MissionType { Kills, Crash, Jackpot, Upgrader, TradeUp }

[Serializable] public class ItemStats {
  public StatOptions statOption;
  public string statCapacity;
}
[Serializable] public class Item {
  public int id;
  public List<ItemStats> itemStats = new List<ItemStats>();
}
[Serializable] public class Mission {
  public MissionType missionType;
  public int[] objective = new int[2];
  public string description = "";
  public Item reward;
  public bool isCompleted;
}
[Serializable] public class Operation {
  public int completedMissions;
  public int stars;
  public List<Mission> missionsList = new List<Mission>();
  public bool activated;
}
[Serializable] public class Data {
  public int id;
  public string nickname = "";
  public int avatarID;
  public float dollars = 200f;
  public int[] rank = { 0, 1 };
  public int skillXP;
  public int competitiveWins;
  public List<Item> items = new List<Item>();
  public Operation operation = new Operation();
  public DateTime lastOnline = DateTime.Now;
}
[Serializable] public class TeamCard {
  public string teamName = "";
  public int winningChance;
  public float multiplier;
  public int score;
}
[Serializable] public class MatchBets {
  public string nickName = "";
  public string team = "";
  public List<Item> bet = new List<Item>();
}
[Serializable] public class Match {
  public TeamCard[] teams = new TeamCard[2];
  public List<MatchBets> betsList = new List<MatchBets>();
  public DateTime startingTime;
  public bool isStarted;
}
[Serializable] public class OperationTempData {
  public string Name = "";
  public DateTime startingDate;
}
[Serializable] public class RewardInfo {
  public DateTime[] rewardTime = new DateTime[2];
  public Item[] reward = new Item[2];
}
[Serializable] public class Ticket {
  public List<int[]> ids = new List<int[]>();
  public string nickname = "";
}
[Serializable] public class Lottery {
  public int id;
  public Item lotteryItem;
  public int maxTickets;
  public List<Ticket> players = new List<Ticket>();
}
[Serializable] public class HistoryPlayer {
  public string nickname = "";
  public int side;
  public int[] stats = new int[3];
}
[Serializable] public class MatchHistory {
  public int result;
  public string mapName = "";
  public int[] score = new int[2];
  public List<HistoryPlayer> players = new List<HistoryPlayer>();
  public DateTime startTime;
  public DateTime endTime;
}
[Serializable] public class GameStateData {
  public float soundVolume = 0.5f;
  public Match currentMatch = new Match();
  public OperationTempData ongoingOperation = new OperationTempData();
  public RewardInfo rewards = new RewardInfo();
  public int[] casesID = new int[2];
  public DateTime lastCaseUpdate;
  public List<Lottery> lotteryList = new List<Lottery>();
  public DateTime lotteryTime;
  public List<MatchHistory> matchesHistory = new List<MatchHistory>();
}
[Serializable] public class ItemLot {
  public Item sellingItem;
  public float Price;
  public string Seller = "";
}
[Serializable] public class PriceLastBuy {
  public Item item;
  public List<float> prices = new List<float>();
}
