export * from "./types";
export * from "./geometry";
export * from "./doc";
export * from "./creation";
export * from "./reducer";
