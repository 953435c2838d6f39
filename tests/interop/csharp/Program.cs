// Reads and writes save files with the standard BinaryFormatter, so the game's own serializer can
// be checked against it.
//   sample KIND OUT       write the sample graph of KIND
//   dump KIND IN          print the graph read from IN, one "path=value" line per field
//   dump-sample KIND      print the sample graph itself
//   resave KIND IN OUT    read IN and write what was read to OUT
//   bench KIND IN N       time N reads and N writes of the graph in IN (printed in milliseconds)
// KIND is data, gamestate, lots, prices or text.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public static class Program {
  public static int Main(string[] args) {
    try {
      return Run(args);
    } catch (Exception e) {
      Console.Error.WriteLine(e.ToString());
      return 1;
    }
  }

  static int Run(string[] args) {
    if (args.Length < 2) {
      Console.Error.WriteLine("usage: NrbfInterop.exe sample|dump|dump-sample|resave|bench KIND ...");
      return 2;
    }
    string kind = args[1];
    switch (args[0]) {
      case "sample":
        Write(Samples.Of(kind), args[2]);
        return 0;
      case "dump":
        Console.Out.Write(Dump(kind, Read(args[2])));
        return 0;
      case "dump-sample":
        Console.Out.Write(Dump(kind, Samples.Of(kind)));
        return 0;
      case "resave":
        Write(Read(args[2]), args[3]);
        return 0;
      case "bench":
        Bench(args[2], int.Parse(args[3]));
        return 0;
    }
    Console.Error.WriteLine("unknown command " + args[0]);
    return 2;
  }

  static object Read(string path) {
    using (var s = new MemoryStream(File.ReadAllBytes(path))) return new BinaryFormatter().Deserialize(s);
  }

  static void Write(object graph, string path) {
    using (var s = new MemoryStream()) {
      new BinaryFormatter().Serialize(s, graph);
      File.WriteAllBytes(path, s.ToArray());
    }
  }

  static void Bench(string path, int n) {
    byte[] bytes = File.ReadAllBytes(path);
    var f = new BinaryFormatter();
    object graph = null;
    // One untimed round first, so that the runtime has compiled everything.
    using (var s = new MemoryStream(bytes)) graph = f.Deserialize(s);
    using (var s = new MemoryStream()) f.Serialize(s, graph);
    var watch = Stopwatch.StartNew();
    for (int i = 0; i < n; ++i)
      using (var s = new MemoryStream(bytes)) graph = f.Deserialize(s);
    double load = watch.Elapsed.TotalMilliseconds / n;
    watch.Restart();
    for (int i = 0; i < n; ++i)
      using (var s = new MemoryStream(bytes.Length)) f.Serialize(s, graph);
    double save = watch.Elapsed.TotalMilliseconds / n;
    Console.Out.WriteLine("load_ms=" + load.ToString("R", System.Globalization.CultureInfo.InvariantCulture) +
                          " save_ms=" + save.ToString("R", System.Globalization.CultureInfo.InvariantCulture));
  }

  static string Root(string kind) {
    switch (kind) {
      case "data": return "Data";
      case "gamestate": return "GameStateData";
      case "lots": return "ItemLots";
      case "prices": return "PriceHistory";
      case "text": return "Text";
    }
    throw new ArgumentException("unknown kind " + kind);
  }

  static string Dump(string kind, object graph) {
    var sb = new StringBuilder();
    DumpValue(sb, Root(kind), graph);
    return sb.ToString();
  }

  static string Hex(string s) {
    var sb = new StringBuilder("s:");
    foreach (byte b in new UTF8Encoding(false, true).GetBytes(s)) sb.Append(b.ToString("x2"));
    return sb.ToString();
  }

  static void DumpValue(StringBuilder sb, string path, object v) {
    if (v == null) {
      sb.Append(path).Append("=null\n");
      return;
    }
    Type t = v.GetType();
    string text = null;
    if (t == typeof(string)) text = Hex((string)v);
    else if (t.IsEnum) text = Convert.ToInt32(v).ToString();
    else if (t == typeof(int)) text = ((int)v).ToString();
    else if (t == typeof(bool)) text = (bool)v ? "true" : "false";
    else if (t == typeof(float)) text = "f:" + BitConverter.ToInt32(BitConverter.GetBytes((float)v), 0).ToString("x8");
    else if (t == typeof(DateTime)) {
      var d = (DateTime)v;
      text = "d:" + d.Ticks + ":" + (int)d.Kind;
    }
    if (text != null) {
      sb.Append(path).Append('=').Append(text).Append('\n');
      return;
    }
    var list = v as IList;
    if (list != null) {
      sb.Append(path).Append(".Count=").Append(list.Count).Append('\n');
      for (int i = 0; i < list.Count; ++i) DumpValue(sb, path + "[" + i + "]", list[i]);
      return;
    }
    foreach (FieldInfo f in t.GetFields(BindingFlags.Public | BindingFlags.Instance))
      DumpValue(sb, path + "." + f.Name, f.GetValue(v));
  }
}
