import { afterEach, expect, test, vi } from "vitest";
import { assert_never, run_logged } from "./run_logged";

afterEach(() => vi.restoreAllMocks());

test("run_logged starts the handler at once, returns without waiting and logs its failure", async () => {
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  const started: string[] = [];
  const cases: [string, () => unknown][] = [
    ["rejects", async () => Promise.reject("Keine Datei")],
    ["throws", () => {
      throw new Error("sofort");
    }],
    ["succeeds", async () => "gut"],
  ];
  for (const [name, handler] of cases) {
    const callback = run_logged(() => {
      started.push(name);
      return handler();
    });
    expect(callback()).toBeUndefined();
  }
  expect(started).toEqual(["rejects", "throws", "succeeds"]);
  await new Promise((r) => setTimeout(r, 0));
  expect(error.mock.calls.map((c) => c[0])).toEqual([new Error("sofort"), "Keine Datei"]);
});

test("assert_never names the unexpected value as JSON", () => {
  expect(() => assert_never({ kind: "star" } as never)).toThrow(new Error('Unerwarteter Fall: {"kind":"star"}'));
  expect(() => assert_never("blur" as never)).toThrow('Unerwarteter Fall: "blur"');
});
